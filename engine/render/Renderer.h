#pragma once
#include <cstddef>
// Draws a display tree. Two backends share the drawing code:
//  - window: a resizable SDL window with an accelerated renderer; the canvas (contentW x
//    contentH units) is scaled to fit the window and centred; the bars beside it are cleared
//    black and show whatever the tree draws beyond the canvas edges;
//  - offscreen: SDL's software renderer on a surface of the canvas size (times a scale),
//    for screenshots; savePng writes what was drawn last.
// Images become textured quads (so rotation works), shapes triangles, texts textures cached
// by (font, size, text, width, alignment, drawn scale); glyphs are rasterised white and
// coloured by the vertex colour, so one texture serves every colour.
#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/Color.h"
#include "engine/assets/PixelImage.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/DrawContext.h"
#include "engine/display/Geometry.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

struct WindowOptions {
  std::string title = "Lumora";
  int width = 1200;  // window size in pixels
  int height = 800;
  bool fullscreen = false;
  bool vsync = true;
};

struct RenderStats {
  int drawCalls = 0;       // geometry submissions in the last frame
  int textTextures = 0;    // text textures made in the last frame
  int cachedTextures = 0;  // textures alive in the cache
  std::size_t imageTextureBytes = 0;  // pixel bytes of the cached image textures
};

// Image textures beyond these bytes are dropped once a frame no longer draws them.
inline constexpr std::size_t kTextureBudget = 64u << 20;

class Renderer {
 public:
  // nullptr (with a log line) when SDL cannot make the window or renderer.
  static std::unique_ptr<Renderer> createWindow(const WindowOptions& options);
  // pixelScale: pixels per canvas unit (1: the image is canvasW x canvasH pixels).
  static std::unique_ptr<Renderer> createOffscreen(float canvasW, float canvasH,
                                                   float pixelScale = 1);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool isOffscreen() const;
  // The canvas size in content units. For the offscreen backend this also resizes the surface.
  void setCanvasSize(float w, float h);
  float canvasWidth() const;
  float canvasHeight() const;
  // Colour the canvas is cleared to before drawing (black by default).
  void setClearColor(const Color& c);

  // Clears, draws the tree and (window) presents. root's transform applies (the stage's is the
  // identity).
  void render(const DisplayObject& root);
  // Window pixel -> canvas units (through the letterbox).
  Vec2 windowToCanvas(float px, float py) const;
  // Device pixels per canvas unit (the letterbox scale; offscreen: its pixel scale).
  float contentScale() const;

  // Window backend: output size changed (call on SDL_WINDOWEVENT_SIZE_CHANGED); full screen.
  void handleResize();
  void toggleFullscreen();
  bool isFullscreen() const;
  // True for the key that toggles full screen (F11), as an SDL keycode.
  static bool isFullscreenToggleKey(int sdlKeycode);
  // The window's size in pixels (offscreen: the surface's).
  int outputWidth() const;
  int outputHeight() const;

  // Offscreen: the pixels drawn last, and the same saved as PNG. The window backend cannot
  // read back a presented frame: it returns an empty image / false with a log line.
  PixelImage readPixels() const;
  bool savePng(const std::string& path) const;

  // Preparing pictures ahead of their first draw (engine/scene/Preparer.h): whether drawing
  // `source` now would find its texture made, and making it from an already loaded picture.
  // A texture found or made here is kept from the texture budget for the next few seconds'
  // frames, so the screen being prepared does not lose it before its first draw.
  bool hasImageTexture(const ImageSource& source) const;
  void makeImageTexture(const ImageSource& source, const LoadedImage& image);

  // Drops cached textures (images and texts).
  void clearTextureCache();
  const RenderStats& stats() const;

  SDL_Window* sdlWindow() const;
  SDL_Renderer* sdlRenderer() const;

  struct Impl;

 private:
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
