/*
 * Finds and opens fonts, breaks text into lines and draws it into pixel images through SDL_ttf.
 * The public functions take the shared lock and then use helpers that expect it to be held. A font
 * name is resolved to a file, and openFont() caches the opened font by file and pixel size. Layout
 * measures with that font, or estimates widths when none opens; rasterizing lays the text out
 * first and then draws each line. Font pointers belong to the cache and end with closeAll(), so
 * they must not be kept beyond the lock.
 */
#include "engine/text/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/files/Paths.h"

namespace eng {

// Tried in this order, both when a name has no file of its own and when its file will not open.
const char* const kFallbackFontFiles[2] = {
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

namespace fs = std::filesystem;

// Recursive, so a thread already holding the lock can call into the text functions without
// blocking itself.
std::recursive_mutex& fontLibraryMutex() {
  // Never destroyed: fonts of other modules are closed at exit, after this module's statics.
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

namespace {

// SDL2_ttf state for the whole process: initialised on first use, fonts opened once per file
// and pixel size, all closed again at exit. SDL2_ttf is not thread-safe, so every use of it
// goes through this lock.
struct FontSystem {
  std::recursive_mutex& mutex = fontLibraryMutex();
  bool initTried = false;
  bool ready = false;
  // A null entry records a file that failed at that size, so it is not opened again for each text
  // drawn.
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::map<std::string, fs::path> resolved;  // "<dir>|<name>" -> file
  std::set<std::string> loggedNames;
  fs::path resourceOverride;

  // Fonts have to be closed before TTF_Quit() shuts the library down.
  ~FontSystem() { closeAll(); if (ready) TTF_Quit(); }

  void closeAll() {
    for (auto& [key, font] : fonts) {
      if (font) TTF_CloseFont(font);
    }
    // Failed entries go as well, so those files get another try; the resolved paths stay.
    fonts.clear();
  }

  bool ensure() {
    if (!initTried) {
      // Set before the attempt, so a failed start is logged once and never repeated.
      initTried = true;
      ready = TTF_Init() == 0;
      if (!ready) logLine(std::string("text: cannot initialise SDL_ttf: ") + TTF_GetError());
    }
    return ready;
  }
};

FontSystem& fontSystem() {
  static FontSystem sys;
  return sys;
}

bool fileExists(const fs::path& p) {
  // The error_code form reports an unreadable path as false instead of throwing.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

fs::path resolveLocked(FontSystem& sys, std::string_view name) {
  fs::path dir = sys.resourceOverride.empty() ? Paths::defaultResources() : sys.resourceOverride;
  // The folder is part of the key, so changing the resource folder needs no clearing of this
  // cache.
  std::string key = dir.string() + "|" + std::string(name);
  auto it = sys.resolved.find(key);
  if (it != sys.resolved.end()) return it->second;
  fs::path found;
  if (!name.empty() && isSafeFileName(name)) {
    std::string n(name);
    // The length test keeps a bare ".ttf" from counting as a name with an extension.
    bool hasExt = n.size() > 4 && (n.ends_with(".ttf") || n.ends_with(".otf") ||
                                   n.ends_with(".TTF") || n.ends_with(".OTF"));
    std::vector<fs::path> candidates;
    // "Foo" tries Foo.ttf and then Foo.otf; "Foo.ttf" tries that exact file first and then the
    // same two endings added to it.
    if (hasExt) candidates.push_back(dir / "fonts" / n);
    candidates.push_back(dir / "fonts" / (n + ".ttf"));
    candidates.push_back(dir / "fonts" / (n + ".otf"));
    for (const auto& c : candidates) {
      if (fileExists(c)) {
        found = c;
        break;
      }
    }
  }
  if (found.empty()) {
    for (const char* f : kFallbackFontFiles) {
      if (fileExists(f)) {
        found = f;
        break;
      }
    }
  }
  // Fallbacks and complete misses are cached too, so a font file added later in the same folder is
  // not noticed for a name already asked for.
  sys.resolved[key] = found;
  return found;
}

// The font for a name at a pixel size, falling back when the file will not open.
TTF_Font* openFont(FontSystem& sys, std::string_view name, int px) {
  if (!sys.ensure()) return nullptr;
  // Clamped before the key is made, so all sizes above 1000 share one entry.
  px = std::clamp(px, 1, 1000);
  fs::path file = resolveLocked(sys, name);
  std::vector<std::string> tries;
  if (!file.empty()) tries.push_back(file.string());
  for (const char* f : kFallbackFontFiles) {
    // Resolution may already have returned a fallback, which should not be tried twice.
    if (std::find(tries.begin(), tries.end(), f) == tries.end()) tries.push_back(f);
  }
  for (const std::string& path : tries) {
    auto key = std::make_pair(path, px);
    auto it = sys.fonts.find(key);
    if (it != sys.fonts.end()) {
      if (it->second) return it->second;
      continue;  // this file failed before
    }
    TTF_Font* font = fileExists(path) ? TTF_OpenFont(path.c_str(), px) : nullptr;
    sys.fonts[key] = font;
    if (font) return font;
    // Logged once a file, whatever the number of sizes that fail.
    if (sys.loggedNames.insert(path).second) logLine("text: cannot open font " + path);
  }
  return nullptr;
}

// Number of UTF-8 code points (for the estimate used when there is no font).
std::size_t codePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters, so a
    // two-byte letter counts once.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

float measure(TTF_Font* font, std::string_view s, float fallbackSize) {
  if (s.empty()) return 0;
  // Assumes an average character is 0.55 of the size wide: four characters at size 20 give 44.
  if (!font) return 0.55f * fallbackSize * static_cast<float>(codePoints(s));
  int w = 0, h = 0;
  // SDL_ttf needs a terminating zero, which a string_view does not promise.
  std::string str(s);
  if (TTF_SizeUTF8(font, str.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

// Length in bytes of the UTF-8 sequence starting with byte c.
std::size_t utf8Len(unsigned char c) {
  // The leading bits of the first byte give the length, so 0xE2 gives 3. A stray or invalid byte
  // counts as 1, so a caller always moves forward.
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

// Greedy word wrap of one paragraph (no "\n" inside) into lines no wider than maxW.
void wrapParagraph(TTF_Font* font, std::string_view para, float maxW, float size,
                   std::vector<TextLine>& out) {
  // A width of zero or less means no wrapping. An empty paragraph still yields one empty line,
  // which keeps blank lines in the text.
  if (maxW <= 0 || para.empty()) {
    out.push_back({std::string(para), measure(font, para, size)});
    return;
  }
  std::size_t start = 0;
  while (start < para.size()) {
    std::string_view rest = para.substr(start);
    float fullW = measure(font, rest, size);
    if (fullW <= maxW) {
      out.push_back({std::string(rest), fullW});
      return;
    }
    // Longest prefix ending at a space that fits.
    std::size_t bestBreak = std::string_view::npos;
    // Without a font, "hello big" at size 10 and maxW 30 measures 49.5. The prefix before the
    // space measures 27.5 and fits, so the line is "hello" and "big" starts the next. The search
    // stops at the first prefix that is too wide.
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] != ' ') continue;
      if (measure(font, rest.substr(0, i), size) <= maxW) bestBreak = i;
      else break;
    }
    std::size_t take;
    std::size_t skip;
    // A space at position 0 always fits, but breaking there would produce an empty line, so it
    // goes to the character case.
    if (bestBreak != std::string_view::npos && bestBreak > 0) {
      take = bestBreak;
      skip = bestBreak + 1;  // the space is dropped
    } else {
      // The first word alone is too wide: break it between characters (at least one).
      take = utf8Len(static_cast<unsigned char>(rest[0]));
      // One character has already been taken, so the text advances even if that character alone
      // exceeds maxW. A sequence cut off at the end can carry take past the text; substr() limits
      // it and the outer loop then ends.
      while (take < rest.size()) {
        std::size_t next = take + utf8Len(static_cast<unsigned char>(rest[take]));
        if (rest[take] == ' ' || measure(font, rest.substr(0, next), size) > maxW) break;
        take = next;
      }
      skip = take;
      if (skip < rest.size() && rest[skip] == ' ') ++skip;
    }
    std::string_view line = rest.substr(0, take);
    out.push_back({std::string(line), measure(font, line, size)});
    start += skip;
  }
}

TextLayout layoutLocked(FontSystem& sys, std::string_view text, const TextStyle& style) {
  TextLayout layout;
  float size = std::max(1.f, style.size);
  int px = std::max(1, static_cast<int>(std::lround(size)));
  TTF_Font* font = openFont(sys, style.font, px);
  // Work in the font's pixel size, then scale to the asked size (they differ by rounding).
  float k = size / static_cast<float>(px);
  layout.lineHeight = font ? static_cast<float>(TTF_FontLineSkip(font)) * k : 1.2f * size;
  float wrapPx = style.width > 0 ? style.width / k : 0;
  std::size_t start = 0;
  // Runs at least once, so empty text gives one empty line, and text ending in a line break gets a
  // blank last line.
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos
                                                                             : nl - start);
    // Drops the carriage return of a Windows line ending, which would otherwise be measured and
    // drawn.
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    std::vector<TextLine> lines;
    wrapParagraph(font, para, wrapPx, px, lines);
    for (auto& l : lines) {
      l.width *= k;
      layout.lines.push_back(std::move(l));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  float widest = 0;
  for (const auto& l : layout.lines) widest = std::max(widest, l.width);
  // A given width is reported as it is, even if the lines are narrower, so alignment has the full
  // box to work in.
  layout.width = style.width > 0 ? style.width : widest;
  layout.height = layout.lineHeight * static_cast<float>(layout.lines.size());
  return layout;
}

// Renders one line at a pixel size into the image at (x, y) (its top-left), in a colour.
void blitLine(FontSystem& sys, PixelImage& img, TTF_Font* font, const std::string& line, int x,
              int y, const Color& color) {
  if (!font || line.empty()) return;
  // Rendered fully opaque; the colour's own alpha is applied once, when blending.
  SDL_Color c{color.r8(), color.g8(), color.b8(), 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), c);
  if (!s) return;
  // This format puts the bytes in the order red, green, blue, alpha on any machine, as the pixel
  // loop expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return;
  if (SDL_LockSurface(rgba) == 0) {
    for (int row = 0; row < rgba->h; ++row) {
      // Rows are stepped by pitch because a surface may pad them beyond width * 4 bytes.
      const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch;
      for (int col = 0; col < rgba->w; ++col) {
        const std::uint8_t* p = src + col * 4;
        if (p[3] == 0) continue;
        // The surface's alpha is the glyph's coverage: 128 with a colour alpha of 0.5 blends at
        // about 0.25.
        img.blendPixel(x + col, y + row, Color::fromBytes(p[0], p[1], p[2], 255),
                       (p[3] / 255.f) * color.a);
      }
    }
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
}

}  // namespace

void setFontResourceDir(const fs::path& dir) {
  FontSystem& sys = fontSystem();
  std::lock_guard lock(sys.mutex);
  // An empty path goes back to the default folder. Fonts already open stay in the cache.
  sys.resourceOverride = dir;
}

fs::path fontResourceDir() {
  FontSystem& sys = fontSystem();
  std::lock_guard lock(sys.mutex);
  return sys.resourceOverride.empty() ? Paths::defaultResources() : sys.resourceOverride;
}

fs::path resolveFontFile(std::string_view name) {
  FontSystem& sys = fontSystem();
  std::lock_guard lock(sys.mutex);
  // The path is empty when neither the named font nor a fallback exists.
  return resolveLocked(sys, name);
}

TextLayout layoutText(std::string_view text, const TextStyle& style) {
  FontSystem& sys = fontSystem();
  std::lock_guard lock(sys.mutex);
  return layoutLocked(sys, text, style);
}

PixelImage rasterizeText(std::string_view text, const TextStyle& style, const Color& color,
                         float scale) {
  FontSystem& sys = fontSystem();
  std::lock_guard lock(sys.mutex);
  if (scale <= 0) scale = 1;
  // Laid out at the unscaled size, so the line breaks are the same at every scale and agree with
  // layoutText().
  TextLayout layout = layoutLocked(sys, text, style);
  int w = static_cast<int>(std::ceil(layout.width * scale));
  int h = static_cast<int>(std::ceil(layout.height * scale));
  // At least one pixel each way, so empty text still gives a usable image.
  PixelImage img(std::max(w, 1), std::max(h, 1));
  int px = std::max(1, static_cast<int>(std::lround(std::max(1.f, style.size) * scale)));
  TTF_Font* font = openFont(sys, style.font, px);
  // Without a font the caller still gets an image of the estimated size, with no text on it.
  if (!font) return img;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    if (line.text.empty()) continue;
    int lw = 0, lh = 0;
    // Measured again because glyph widths at the scaled pixel size need not be an exact multiple
    // of the layout's.
    TTF_SizeUTF8(font, line.text.c_str(), &lw, &lh);
    float free = static_cast<float>(w - lw);
    float offset = style.align == TextAlign::Left     ? 0.f
                   : style.align == TextAlign::Center ? free / 2
                                                      : free;
    // In an image 200 wide a line of 120 starts at 40 when centred and at 80 when right-aligned.
    // If the scaled line is wider than the image, the offset is negative and becomes 0.
    int lx = static_cast<int>(std::lround(std::max(0.f, offset)));
    // Computed from the line number rather than summed, so rounding does not build up; skipped
    // empty lines still take their height.
    int ly = static_cast<int>(std::lround(static_cast<float>(i) * layout.lineHeight * scale));
    blitLine(sys, img, font, line.text, lx, ly, color);
  }
  return img;
}

void drawTextInto(PixelImage& image, std::string_view text, float pixelSize, float cx, float cy,
                  float maxWidth, const Color& color) {
  FontSystem& sys = fontSystem();
  std::lock_guard lock(sys.mutex);
  if (text.empty() || image.empty()) return;
  std::string s(text);
  int px = std::max(4, static_cast<int>(std::lround(pixelSize)));
  // The empty name goes straight to the fallback fonts.
  TTF_Font* font = openFont(sys, "", px);
  if (!font) return;
  int w = 0, h = 0;
  TTF_SizeUTF8(font, s.c_str(), &w, &h);
  if (maxWidth > 0 && w > maxWidth) {
    // Shrinks in proportion and rounds down: 40 pixels measuring 200 with a limit of 100 becomes
    // 20. It is done once, and the minimum of 4 can leave very long text wider than the limit.
    px = std::max(4, static_cast<int>(std::floor(px * maxWidth / static_cast<float>(w))));
    font = openFont(sys, "", px);
    if (!font) return;
    TTF_SizeUTF8(font, s.c_str(), &w, &h);
  }
  // Turns the wanted centre into the top-left corner that blitLine() takes.
  blitLine(sys, image, font, s, static_cast<int>(std::lround(cx - w / 2.f)),
           static_cast<int>(std::lround(cy - h / 2.f)), color);
}

void releaseFonts() {
  FontSystem& sys = fontSystem();
  std::lock_guard lock(sys.mutex);
  // SDL_ttf itself stays initialised, so the next text simply opens its fonts again.
  sys.closeAll();
}

}  // namespace eng
