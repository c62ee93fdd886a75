/*
 * Keeps a string and its style together with the layout measured from them. Changes to the text,
 * font, size or wrap width measure again at once, so width() and height() are current without a
 * draw. draw passes the text, style and box on to the context.
 */
#include "engine/display/Text.h"

#include "engine/display/DrawContext.h"

namespace eng {

Text::Text(const TextOptions& o) : text_(o.text) {
  x = o.x;
  y = o.y;
  style_.font = o.font;
  style_.size = o.fontSize;
  style_.width = o.width;
  style_.align = o.align;
  // Must come last, because it measures from the text and style set above.
  relayout();
}

void Text::relayout() { layout_ = layoutText(text_, style_); }

void Text::setText(std::string text) {
  // Setting the same text again costs no new layout.
  if (text == text_) return;
  text_ = std::move(text);
  relayout();
}

void Text::setFont(std::string font) {
  style_.font = std::move(font);
  relayout();
}

void Text::setFontSize(float size) {
  style_.size = size;
  relayout();
}

void Text::setWrapWidth(float width) {
  style_.width = width;
  relayout();
}

// Changes only the style that draw passes on; the stored layout is kept.
void Text::setAlign(TextAlign align) { style_.align = align; }

bool Text::getProperty(std::string_view prop, float& out) const {
  if (prop == "size" || prop == "fontSize") {
    out = style_.size;
    return true;
  }
  return DisplayObject::getProperty(prop, out);
}

bool Text::setProperty(std::string_view prop, float value) {
  if (prop == "size" || prop == "fontSize") {
    // Goes through the setter so that a size changed by property name is measured again too.
    setFontSize(value);
    return true;
  }
  return DisplayObject::setProperty(prop, value);
}

void Text::draw(DrawContext& dc) const {
  if (text_.empty() || color.a <= 0) return;
  Bounds box = localBounds();
  if (box.empty()) return;
  dc.drawText(text_, style_, color, box);
}

}  // namespace eng
