#pragma once
// What an object's draw() talks to. The renderer implements it; the same drawing code runs on
// the window and the offscreen backends. All geometry is in the object's local coordinates:
// the context maps it through transform() to the canvas and applies alpha() to every colour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/Color.h"
#include "engine/display/Geometry.h"
#include "engine/text/Font.h"

namespace eng {

class DisplayObject;
class Group;

struct Vertex {
  float x = 0, y = 0;  // local coordinates
  Color color;         // multiplies the texture (textured) or is the colour (untextured)
  float u = 0, v = 0;  // texture coordinates 0..1 (textured triangles only)
};

enum class BlendMode { Normal, Add, Multiply, Screen };

// A renderer's note, kept on the object that draws a picture, of the texture it drew it with
// last, so a frame that draws an unchanged picture finds its texture without building a key or
// searching a map. Only a renderer reads or writes it. The serial names one texture of one
// renderer for the life of the process (a dropped texture's serial is never given again), so
// a note about a texture since evicted or cleared, or made by another renderer, matches
// nothing; the rest is what the texture was made for, compared before the note is used.
struct TextureSlot {
  std::uint64_t serial = 0;  // 0: nothing noted
  std::uint32_t entry = 0;   // the texture's place in its renderer's table
  std::string path;
  float width = 0, height = 0;
  bool twoX = false;  // made for a content scale of 1.3 or more
};

// An image resource and the size (content units) it is shown at; the size makes a stand-in
// when the file is missing. A sprite sheet passes its sheet's content size.
struct ImageSource {
  std::string path;
  float width = 0, height = 0;
  // Where the renderer may keep its note of the texture (nullptr: it looks it up each time).
  // It belongs to the drawing object: a source kept past the draw call drops it.
  TextureSlot* slot = nullptr;
};

class DrawContext {
 public:
  virtual ~DrawContext() = default;

  // Local -> canvas transform of the object being drawn, and its alpha down the tree.
  const Affine& transform() const { return transform_; }
  float alpha() const { return alpha_; }
  // Device pixels per local unit of the object being drawn (for tessellation detail).
  virtual float pixelScale() const = 0;

  // Untextured triangles (count a multiple of 3), vertex colours.
  virtual void fillTriangles(const Vertex* v, std::size_t count,
                             BlendMode mode = BlendMode::Normal) = 0;
  // Textured triangles sampling an image.
  virtual void drawImageTriangles(const ImageSource& image, const Vertex* v, std::size_t count,
                                  BlendMode mode = BlendMode::Normal) = 0;
  // A text laid out in `box` (its top-left corner and size in local units).
  virtual void drawText(std::string_view text, const TextStyle& style, const Color& color,
                        const Bounds& box) = 0;

  // Clip rectangle in local coordinates (the renderer clips to its canvas bounds), nested.
  virtual void pushClip(const Bounds& localRect) = 0;
  virtual void popClip() = 0;
  // Draws a group's children through the group's mask.
  virtual void drawMaskedGroup(const Group& group) = 0;

  // The part `uv` (0..1 of the image) drawn onto the local rectangle `dst`, tinted.
  void drawImageRect(const ImageSource& image, const Bounds& uv, const Bounds& dst,
                     const Color& tint, BlendMode mode = BlendMode::Normal);
  // Draws a child: composes its transform and alpha with the current ones, calls its draw(),
  // and restores them. Hidden children, children at alpha 0 and children awaiting their
  // pictures are skipped.
  void drawChild(const DisplayObject& child);

 protected:
  Affine transform_;
  float alpha_ = 1;
};

}  // namespace eng
