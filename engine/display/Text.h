#pragma once
// A text object. Its width and height are measured as soon as it is made or changed (no
// renderer needed): the wrap width (when set) or the widest line, and the lines' height.
#include <string>

#include "engine/assets/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/text/Font.h"

namespace eng {

struct TextOptions {
  Group* parent = nullptr;
  std::string text;
  float x = 0, y = 0;
  float width = 0;  // wrap width; 0: one line per "\n"-separated part
  std::string font;
  float fontSize = 24;
  TextAlign align = TextAlign::Left;
};

class Text : public DisplayObject {
 public:
  explicit Text(const TextOptions& o);
  const char* typeName() const override { return "text"; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const TextStyle& style() const { return style_; }
  void setFont(std::string font);
  void setFontSize(float size);
  float fontSize() const { return style_.size; }
  void setWrapWidth(float width);
  void setAlign(TextAlign align);

  void setFillColor(const Color& c) { color = c; }
  void setFillColor(float r, float g, float b, float a = 1) { color = Color(r, g, b, a); }
  Color color{1, 1, 1, 1};

  const TextLayout& layout() const { return layout_; }
  float width() const override { return layout_.width; }
  float height() const override { return layout_.height; }
  // The size follows the text; setting it does nothing.
  void setWidth(float) override {}
  void setHeight(float) override {}

  bool getProperty(std::string_view prop, float& out) const override;
  bool setProperty(std::string_view prop, float value) override;
  void draw(DrawContext& dc) const override;

 private:
  void relayout();
  std::string text_;
  TextStyle style_;
  TextLayout layout_;
};

}  // namespace eng
