#include "engine/assets/Emoji.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/text/Font.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// The one size a colour bitmap font is drawn at.
constexpr int kEmojiPointSize = 109;

const char* const kSystemEmojiFonts[] = {
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/noto/NotoColorEmoji.ttf",
    "/usr/local/share/fonts/NotoColorEmoji.ttf",
};

bool isFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Decodes UTF-8 into code points; false on malformed input.
bool decodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(cp);
    i += len;
  }
  return true;
}

// Characters that only join or modify the picture before them.
bool isSequencePart(char32_t cp) {
  return cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
         (cp >= 0xE0020 && cp <= 0xE007F) || cp == 0x20E3;
}

// Pictures kept for reuse within a byte budget, least recently used first out. A null (the font
// draws nothing for a sequence) is kept too, at no cost.
template <class Key>
class PictureLru {
 public:
  explicit PictureLru(std::size_t budget) : budget_(budget) {}

  template <class K>
  bool find(const K& key, std::shared_ptr<const PixelImage>& out) {
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    it->second.tick = ++tick_;
    out = it->second.picture;
    return true;
  }
  void put(Key key, std::shared_ptr<const PixelImage> picture) {
    auto& item = items_[std::move(key)];
    bytes_ -= bytesOf(item.picture);
    bytes_ += bytesOf(picture);
    item = {std::move(picture), ++tick_};
    // The oldest go first; the one just made stays, whatever its size.
    while (bytes_ > budget_ && items_.size() > 1) {
      auto oldest = std::min_element(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        return a.second.tick < b.second.tick;
      });
      bytes_ -= bytesOf(oldest->second.picture);
      items_.erase(oldest);
    }
  }
  void clear() {
    items_.clear();
    bytes_ = 0;
  }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Item {
    std::shared_ptr<const PixelImage> picture;
    std::uint64_t tick = 0;
  };
  static std::size_t bytesOf(const std::shared_ptr<const PixelImage>& p) { return p ? p->rgba.size() : 0; }
  std::map<Key, Item, std::less<>> items_;
  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::uint64_t tick_ = 0;
};

// SDL_ttf is not thread-safe and the font is shared, so every use goes through this lock (and
// opening or closing it through the font module's lock too, which guards the library itself).
struct EmojiStore {
  std::mutex mutex;
  fs::path override;
  bool overrideSet = false;
  fs::path openedFile;  // the file `font` came from, or the one that failed
  bool tried = false;
  bool ttfReady = false;
  TTF_Font* font = nullptr;
  // A painted picture keeps its own pixels (in the image cache), so renders are only worth
  // keeping for a while: the frames of one sheet, the same emoji at the same size nearby.
  PictureLru<std::pair<std::string, int>> renders{kEmojiRenderBudget};
  PictureLru<std::string> glyphs{kEmojiGlyphBudget};  // at font size, about 70 KB each

  ~EmojiStore() { close(); }
  void close() {
    renders.clear();
    glyphs.clear();
    std::lock_guard library(fontLibraryMutex());
    if (font) TTF_CloseFont(font);
    font = nullptr;
    if (ttfReady) TTF_Quit();
    ttfReady = false;
    tried = false;
  }

  fs::path wantedFile() const {
    if (overrideSet) return override;
    for (const char* f : kSystemEmojiFonts) {
      if (isFile(f)) return f;
    }
    return {};
  }

  TTF_Font* ensure() {
    if (tried) return font;
    tried = true;
    openedFile = wantedFile();
    if (openedFile.empty() || !isFile(openedFile)) {
      logLine("pictures: no colour emoji font (install fonts-noto-color-emoji); pictures stay "
              "plain stand-ins");
      return nullptr;
    }
    std::lock_guard library(fontLibraryMutex());
    if (TTF_Init() != 0) {
      logLine(std::string("pictures: cannot initialise SDL_ttf: ") + TTF_GetError());
      return nullptr;
    }
    ttfReady = true;
    font = TTF_OpenFont(openedFile.string().c_str(), kEmojiPointSize);
    if (!font) {
      logLine("pictures: cannot open " + openedFile.string() + ": " + TTF_GetError() +
              "; pictures stay plain stand-ins");
    }
    return font;
  }

  // The glyph at the font's own size, cropped to its drawn pixels.
  std::shared_ptr<const PixelImage> glyph(std::string_view sequence) {
    std::shared_ptr<const PixelImage> result;
    if (glyphs.find(sequence, result)) return result;
    if (TTF_Font* f = ensure()) {
      std::string text(sequence);
      SDL_Surface* raw = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
      SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
      if (raw) SDL_FreeSurface(raw);
      if (rgba && SDL_LockSurface(rgba) == 0) {
        // Crop to the drawn pixels: the font's advance leaves empty columns at the sides.
        int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
        for (int y = 0; y < rgba->h; ++y) {
          const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
          for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] > 8) {
              x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
          }
        }
        if (x1 >= x0 && y1 >= y0) {
          PixelImage img(x1 - x0 + 1, y1 - y0 + 1);
          for (int y = y0; y <= y1; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            std::copy(row + x0 * 4, row + (x1 + 1) * 4, img.at(0, y - y0));
          }
          result = std::make_shared<const PixelImage>(std::move(img));
        }
        SDL_UnlockSurface(rgba);
      }
      if (rgba) SDL_FreeSurface(rgba);
    }
    glyphs.put(std::string(sequence), result);
    return result;
  }
};

EmojiStore& store() {
  static EmojiStore s;
  return s;
}

// One axis of a resampling: for each destination index, the source indices and weights.
struct Taps {
  std::vector<int> first;
  std::vector<std::vector<float>> weights;
};

Taps axisTaps(int srcN, int dstN) {
  Taps t;
  t.first.resize(dstN);
  t.weights.resize(dstN);
  const double scale = static_cast<double>(srcN) / dstN;
  for (int i = 0; i < dstN; ++i) {
    std::vector<float>& w = t.weights[i];
    if (scale >= 1) {
      // Shrinking: the average over the source span the destination pixel covers.
      double a = i * scale, b = (i + 1) * scale;
      int s0 = static_cast<int>(std::floor(a)), s1 = std::min(srcN - 1, static_cast<int>(std::ceil(b)) - 1);
      t.first[i] = s0;
      for (int s = s0; s <= s1; ++s) {
        double cover = std::min<double>(s + 1, b) - std::max<double>(s, a);
        w.push_back(static_cast<float>(std::max(0.0, cover) / scale));
      }
    } else {
      // Growing: linear between the two nearest source centres.
      double c = (i + 0.5) * scale - 0.5;
      int s0 = static_cast<int>(std::floor(c));
      double f = c - s0;
      int a = std::clamp(s0, 0, srcN - 1), b = std::clamp(s0 + 1, 0, srcN - 1);
      t.first[i] = a;
      if (a == b) {
        w.push_back(1);
      } else {
        w.push_back(static_cast<float>(1 - f));
        w.push_back(static_cast<float>(f));
      }
    }
  }
  return t;
}

}  // namespace

PixelImage resampleImage(const PixelImage& src, int width, int height) {
  if (src.empty() || width <= 0 || height <= 0) return PixelImage(std::max(0, width), std::max(0, height));
  // Premultiplied floats, then rows, then columns.
  const int sw = src.width, sh = src.height;
  std::vector<float> pre(static_cast<std::size_t>(sw) * sh * 4);
  for (int i = 0; i < sw * sh; ++i) {
    float a = src.rgba[i * 4 + 3] / 255.f;
    for (int k = 0; k < 3; ++k) pre[i * 4 + k] = src.rgba[i * 4 + k] / 255.f * a;
    pre[i * 4 + 3] = a;
  }
  const Taps tx = axisTaps(sw, width), ty = axisTaps(sh, height);
  std::vector<float> rows(static_cast<std::size_t>(width) * sh * 4, 0.f);
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < width; ++x) {
      float* d = &rows[(static_cast<std::size_t>(y) * width + x) * 4];
      for (std::size_t k = 0; k < tx.weights[x].size(); ++k) {
        const float* s = &pre[(static_cast<std::size_t>(y) * sw + tx.first[x] + k) * 4];
        for (int c = 0; c < 4; ++c) d[c] += s[c] * tx.weights[x][k];
      }
    }
  }
  PixelImage out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < ty.weights[y].size(); ++k) {
        const float* s = &rows[(static_cast<std::size_t>(ty.first[y] + k) * width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += s[c] * ty.weights[y][k];
      }
      std::uint8_t* p = out.at(x, y);
      float a = std::clamp(acc[3], 0.f, 1.f);
      for (int c = 0; c < 3; ++c) p[c] = a > 0 ? Color::toByte(acc[c] / a) : 0;
      p[3] = Color::toByte(a);
    }
  }
  return out;
}

void setEmojiFontFile(const fs::path& file) {
  EmojiStore& s = store();
  std::lock_guard lock(s.mutex);
  s.close();
  s.override = file;
  s.overrideSet = !file.empty();
}

fs::path emojiFontFile() {
  EmojiStore& s = store();
  std::lock_guard lock(s.mutex);
  return s.wantedFile();
}

bool emojiAvailable() {
  EmojiStore& s = store();
  std::lock_guard lock(s.mutex);
  return s.ensure() != nullptr;
}

bool emojiHasGlyphs(std::string_view sequence) {
  std::vector<char32_t> cps;
  if (sequence.empty() || !decodeUtf8(sequence, cps)) return false;
  EmojiStore& s = store();
  std::lock_guard lock(s.mutex);
  TTF_Font* f = s.ensure();
  if (!f) return false;
  bool any = false;
  for (char32_t cp : cps) {
    if (isSequencePart(cp)) continue;
    if (!TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) return false;
    any = true;
  }
  return any;
}

std::shared_ptr<const PixelImage> renderEmoji(std::string_view sequence, int size) {
  if (size < 1 || sequence.empty()) return nullptr;
  EmojiStore& s = store();
  std::lock_guard lock(s.mutex);
  auto key = std::make_pair(std::string(sequence), size);
  std::shared_ptr<const PixelImage> out;
  if (s.renders.find(key, out)) return out;
  if (std::shared_ptr<const PixelImage> g = s.glyph(sequence)) {
    const float k = static_cast<float>(size) / std::max(g->width, g->height);
    int w = std::max(1, static_cast<int>(std::lround(g->width * k)));
    int h = std::max(1, static_cast<int>(std::lround(g->height * k)));
    out = std::make_shared<const PixelImage>(resampleImage(*g, w, h));
  }
  s.renders.put(std::move(key), out);
  return out;
}

std::size_t emojiCacheBytes() {
  EmojiStore& s = store();
  std::lock_guard lock(s.mutex);
  return s.renders.bytes() + s.glyphs.bytes();
}

void releaseEmojiCache() {
  EmojiStore& s = store();
  std::lock_guard lock(s.mutex);
  s.close();
}

}  // namespace eng
