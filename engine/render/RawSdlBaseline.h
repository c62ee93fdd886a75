#pragma once
// The same primitives the draw benchmark puts through the display tree (rotated images and
// texts), drawn with plain SDL calls on SDL's software renderer: the baseline against which
// the engine's drawing overhead is measured.
#include <functional>
#include <vector>

struct SDL_Renderer;

namespace eng {

class RawSdlBaseline {
 public:
  // `images` rotated 48x48 quads of one 64x64 texture and `texts` white labels; position
  // and label of element i come from the caller.
  RawSdlBaseline(int width, int height, int images, int texts,
                 std::function<float(int)> posX, std::function<float(int)> posY,
                 std::function<const char*(int)> label);
  // The same primitives drawn on an existing renderer (a window's, not owned); each frame is
  // presented, so a window run compares like with like.
  RawSdlBaseline(SDL_Renderer* target, int images, int texts, std::function<float(int)> posX,
                 std::function<float(int)> posY, std::function<const char*(int)> label);
  // A frame of given quads (centre, size, rotation in degrees) of the same texture and no
  // texts: the places and sizes of a scene's own primitives.
  struct Quad {
    float x = 0, y = 0, w = 48, h = 48, rotation = 0;
  };
  RawSdlBaseline(int width, int height, const std::vector<Quad>& quads);
  ~RawSdlBaseline();
  RawSdlBaseline(const RawSdlBaseline&) = delete;
  RawSdlBaseline& operator=(const RawSdlBaseline&) = delete;
  // Clears and draws one frame, every image (of the first form) turned one degree further.
  void drawFrame();
  // Textures sample bilinearly (as the engine's do) instead of SDL's default nearest texel.
  // Only the accelerated renderer's triangles and scaled copies are affected.
  void setLinearFiltering(bool linear);

  // The start-up baseline: milliseconds from starting SDL's video to the first present of an
  // empty window of that size on the accelerated renderer (the window the app opens), or a
  // negative number when no window can be made. Video is stopped again afterwards.
  static double emptyWindowFirstPresentMs(int width, int height);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace eng
