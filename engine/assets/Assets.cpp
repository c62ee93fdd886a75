#include "engine/assets/Assets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/assets/Pictures.h"
#include "engine/files/Paths.h"
#include "engine/text/Font.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

struct Generator {
  int id;
  StandInPredicate predicate;
  StandInGenerator generate;
};

// Everything cached for the process, behind one lock: images are loaded on the event thread
// and on the preparer's worker (engine/scene/Preparer.h). Stand-ins are painted outside the
// lock (a generator may itself load images); it is recursive for the file paths.
struct ImageStore {
  std::recursive_mutex mutex;
  fs::path resourceOverride;
  bool imgInitTried = false;
  std::map<std::string, LoadedImage, std::less<>> images;       // by cache key
  std::set<std::string, std::less<>> failedFiles;                // files that would not decode
  std::set<std::string, std::less<>> loggedPaths;                // one log line per asked path
  std::vector<Generator> generators;
  int nextGeneratorId = 0;
  // Least recently used first out: when the pictures no one else holds pass the budget, the
  // oldest of them are dropped (a screen reopened soon finds its pictures still here).
  std::map<std::string, std::uint64_t, std::less<>> lastUse;  // cache key -> tick
  std::uint64_t tick = 0;
  std::size_t budget = kImageCacheBudget;

  // Ticks only grow, so a larger value means a later use and no two cached pictures share one.
  void touch(const std::string& key) { lastUse[key] = ++tick; }
  // Drops unheld pictures, oldest first, until those left fit the budget.
  void trim() {
    // The order list holds copies of the keys, because erasing from the maps destroys the
    // originals. With a 16 MiB budget and three unheld pictures of 6 MiB each, the total is 18, so
    // the oldest goes and the loop stops at 12.
    std::size_t unheld = 0;
    std::vector<std::pair<std::uint64_t, std::string>> order;
    for (const auto& [key, li] : images) {
      if (li.pixels.use_count() > 1) continue;  // a sheet or a caller still holds it
      unheld += li.pixels->rgba.size();
      order.emplace_back(lastUse[key], key);
    }
    if (unheld <= budget) return;
    std::sort(order.begin(), order.end());
    for (const auto& [t, key] : order) {
      if (unheld <= budget) break;
      auto it = images.find(key);
      unheld -= it->second.pixels->rgba.size();
      images.erase(it);
      lastUse.erase(key);
    }
  }

  ~ImageStore() {
    images.clear();
    if (imgInitTried) IMG_Quit();
  }
  void ensureImg() {
    if (imgInitTried) return;
    imgInitTried = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  }
};

ImageStore& store() {
  static ImageStore s;
  return s;
}

fs::path currentResourceDir(ImageStore& s) {
  return s.resourceOverride.empty() ? Paths::defaultResources() : s.resourceOverride;
}

bool isFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::string baseName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  if (name.size() > 3 && name.ends_with("@2x")) name.remove_suffix(3);
  return std::string(name);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// c is the spread between the strongest and weakest channel, x the middle channel's share of it
// and m the grey added to all three. For h 200, s 0.5, v 0.8: c is 0.4, x about 0.27 and m 0.4,
// giving about (0.4, 0.67, 0.8).
Color hsv(float h, float s, float v) {
  h = std::fmod(h, 360.f);
  float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.f, 2.f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, b = x;
  else if (h < 240) g = x, b = c;
  else if (h < 300) r = x, b = c;
  else r = c, b = x;
  return Color(r + m, g + m, b + m, 1);
}

Color mix(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
               a.a + (b.a - a.a) * t);
}

// Coverage (0..1) of pixel centre (px, py) by a rounded rectangle, one pixel of soft edge.
float roundedCoverage(float px, float py, float x0, float y0, float x1, float y1, float r) {
  // Clamping to the rectangle shrunk by r finds the nearest point of its core; the distance to
  // that point, less r, is negative inside the outline. In a 100x100 shape with r 18, the centre
  // (0.5, 50.5) lies 17.5 from the core, so d is -0.5 and coverage 1, while (0.5, 0.5) lies about
  // 24.7 away and gets 0.
  float cx = std::clamp(px, x0 + r, x1 - r), cy = std::clamp(py, y0 + r, y1 - r);
  float dx = px - cx, dy = py - cy;
  float d = std::sqrt(dx * dx + dy * dy) - r;  // signed distance to the outline
  return std::clamp(0.5f - d, 0.f, 1.f);
}

// The caller must hold the store's lock. Converting to RGBA32 puts the bytes in R, G, B, A order
// on any platform, whatever format the file had.
std::optional<PixelImage> decodeLocked(ImageStore& s, const fs::path& file) {
  s.ensureImg();
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!rgba) return std::nullopt;
  std::optional<PixelImage> out;
  if (rgba->w > 0 && rgba->h > 0 && SDL_LockSurface(rgba) == 0) {
    PixelImage img(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
      const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
      std::copy(src, src + rgba->w * 4, img.at(0, y));
    }
    SDL_UnlockSurface(rgba);
    out = std::move(img);
  }
  SDL_FreeSurface(rgba);
  return out;
}

// The decoded file at `file` (cached), or nothing when it will not decode. `asked` names the
// resource in the one log line a failure gives.
const LoadedImage* fileImage(ImageStore& s, const fs::path& file, float pixelScale,
                             std::string_view asked) {
  std::string key = "file:" + file.string();
  auto it = s.images.find(key);
  if (it != s.images.end()) {
    s.touch(key);
    return &it->second;
  }
  // A file that failed once is not read again until releaseImageCache() forgets it.
  if (s.failedFiles.count(key)) return nullptr;
  std::optional<PixelImage> img = decodeLocked(s, file);
  if (!img) {
    s.failedFiles.insert(key);
    if (s.loggedPaths.insert(std::string(asked)).second) {
      logLine("assets: cannot decode image " + printableName(asked) + " (" + IMG_GetError() +
              "); using a stand-in");
    }
    return nullptr;
  }
  LoadedImage li;
  li.pixels = std::make_shared<const PixelImage>(std::move(*img));
  li.key = key;
  li.standIn = false;
  li.pixelScale = pixelScale;
  s.touch(key);
  // A std::map keeps its elements in place when others are added, so the pointer holds until this
  // entry is erased. Callers must use it under the lock and before trim().
  return &s.images.emplace(key, std::move(li)).first->second;
}

}  // namespace

fs::path resourceDir() {
  ImageStore& s = store();
  std::lock_guard lock(s.mutex);
  return currentResourceDir(s);
}

void setResourceDir(const fs::path& dir) {
  {
    ImageStore& s = store();
    std::lock_guard lock(s.mutex);
    s.resourceOverride = dir;
  }
  setFontResourceDir(dir);
}

std::optional<fs::path> resolveResource(std::string_view relativePath) {
  if (!isSafeRelativePath(relativePath)) return std::nullopt;
  return resourceDir() / fs::path(std::string(relativePath));
}

std::string twoXPath(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder name, not an extension: "v1.2/sky" becomes
  // "v1.2/sky@2x".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string(path) + "@2x";
  }
  return std::string(path.substr(0, dot)) + "@2x" + std::string(path.substr(dot));
}

bool isBackgroundPath(std::string_view path) {
  std::string p = lower(path);
  if (p.starts_with("images/bg/") || p.find("/images/bg/") != std::string::npos) return true;
  std::string name = lower(baseName(path));
  return name.find("bg") != std::string::npos || name.find("background") != std::string::npos;
}

Color standInColor(std::string_view path) {
  // FNV-1a: stable across runs and platforms.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : path) {
    h ^= c;
    h *= 16777619u;
  }
  // Different parts of the hash pick the hue (0 to 359 degrees), saturation (0.45 to 0.74) and
  // value (0.70 to 0.89), so paths differ in colour but none comes out grey or very dark.
  float hue = static_cast<float>(h % 360);
  float sat = 0.45f + static_cast<float>((h >> 9) % 30) / 100.f;
  float val = 0.70f + static_cast<float>((h >> 17) % 20) / 100.f;
  return hsv(hue, sat, val);
}

PixelImage makeDefaultStandIn(std::string_view path, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (std::optional<PixelImage> picture = paintPicture(path, width, height)) return std::move(*picture);
  noteLabelledStandIn(path);
  PixelImage img(width, height);
  Color base = standInColor(path);
  std::string label = baseName(path);
  if (isBackgroundPath(path)) {
    // A soft vertical gradient: a light tint of the colour at the top, the colour below.
    Color top = mix(base, Color(1, 1, 1, 1), 0.55f), bottom = mix(base, Color(1, 1, 1, 1), 0.1f);
    for (int y = 0; y < height; ++y) {
      Color c = mix(top, bottom, height > 1 ? static_cast<float>(y) / (height - 1) : 0.f);
      for (int x = 0; x < width; ++x) img.setPixel(x, y, c);
    }
    drawTextInto(img, label, std::min(height * 0.08f, width * 0.1f), width / 2.f, height / 2.f,
                 width * 0.8f, Color(1, 1, 1, 0.45f));
    return img;
  }
  float r = std::min(width, height) * 0.18f;
  float border = std::max(1.f, std::min(width, height) * 0.03f);
  Color edge = mix(base, Color(0, 0, 0, 1), 0.35f);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float outer = roundedCoverage(px, py, 0, 0, width, height, r);
      if (outer <= 0) continue;
      float inner = roundedCoverage(px, py, border, border, width - border, height - border,
                                    std::max(0.f, r - border));
      // The edge colour fills the whole shape and the base colour then covers the inset one,
      // leaving the edge as a ring. At 100x100 the ring is 3 pixels wide, with an outer radius of
      // 18 and an inner one of 15.
      img.blendPixel(x, y, edge, outer);
      if (inner > 0) img.blendPixel(x, y, base, inner);
    }
  }
  // The name sits small and faint near the bottom edge, so that a label the app draws over the
  // picture (a button's caption) stays readable.
  float textSize = std::min(height * 0.16f, width * 0.12f);
  drawTextInto(img, label, textSize, width / 2.f, height * 0.84f, width * 0.86f, Color(1, 1, 1, 0.5f));
  return img;
}

int registerStandInGenerator(StandInPredicate predicate, StandInGenerator generator) {
  ImageStore& s = store();
  std::lock_guard lock(s.mutex);
  int id = ++s.nextGeneratorId;
  s.generators.push_back({id, std::move(predicate), std::move(generator)});
  return id;
}

// An unknown id changes nothing. A load that copied the list earlier may still call the removed
// generator, so whatever it captured must outlive such loads.
void unregisterStandInGenerator(int id) {
  ImageStore& s = store();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.generators, [id](const Generator& g) { return g.id == id; });
}

LoadedImage loadImage(std::string_view path, float width, float height, float contentScale) {
  ImageStore& s = store();
  std::unique_lock lock(s.mutex);
  std::string asked(path);
  bool safe = isSafeRelativePath(path);
  if (safe) {
    fs::path dir = currentResourceDir(s);
    if (contentScale >= 1.3f) {
      fs::path twoX = dir / twoXPath(path);
      if (isFile(twoX)) {
        if (const LoadedImage* li = fileImage(s, twoX, 2, asked)) {
          // Copied before trim(): the copy shares the pixels, which marks the picture as held, and
          // the pointer into the map is not needed afterwards.
          LoadedImage out = *li;
          s.trim();
          return out;
        }
      }
    }
    fs::path file = dir / asked;
    if (isFile(file)) {
      if (const LoadedImage* li = fileImage(s, file, 1, asked)) {
        LoadedImage out = *li;
        s.trim();
        return out;
      }
    } else if (s.loggedPaths.insert(asked).second) {
      logLine("assets: image " + printableName(path) + " not found; using a stand-in");
    }
  } else if (s.loggedPaths.insert(asked).second) {
    logLine("assets: image path " + printableName(path) + " is not allowed; using a stand-in");
  }

  // A stand-in at the asked size (content units), at the content scale, capped.
  float w = width > 0 ? width : 64, h = height > 0 ? height : 64;
  float scale = std::max(1.f, contentScale);
  float pw = w * scale, ph = h * scale;
  // Both sides shrink by the same factor, which keeps the proportions. For 400x300 at scale 2 the
  // size is 800x600, cap is 0.64 and the result 512x384.
  float cap = static_cast<float>(kStandInMaxSide) / std::max(pw, ph);
  if (cap < 1) {
    pw *= cap;
    ph *= cap;
  }
  int iw = std::max(1, static_cast<int>(std::lround(pw)));
  int ih = std::max(1, static_cast<int>(std::lround(ph)));
  std::string key = "standin:" + asked + ":" + std::to_string(iw) + "x" + std::to_string(ih);
  auto it = s.images.find(key);
  if (it != s.images.end()) {
    s.touch(key);
    return it->second;
  }

  // The stand-in is painted without the lock, so a picture painted on the preparer's worker
  // never stalls the event thread's loads (nor the other way round). Should two threads paint
  // the same picture at once, the first one stored is kept and both callers get it.
  std::vector<Generator> generators = s.generators;
  lock.unlock();
  PixelImage pixels;
  bool made = false;
  // Newest registration first, over a copy of the list, so the iterators stay valid if the store's
  // list changes meanwhile. A generator that throws a std::exception or returns an empty image is
  // passed over and the next older one is asked.
  for (auto g = generators.rbegin(); g != generators.rend() && !made; ++g) {
    bool match = false;
    try {
      match = g->predicate(path);
      if (match) {
        pixels = g->generate(path, iw, ih);
        made = !pixels.empty();
      }
    } catch (const std::exception& e) {
      logLine("assets: stand-in generator failed for " + printableName(path) + ": " + e.what());
    }
  }
  if (!made) pixels = makeDefaultStandIn(path, iw, ih);
  LoadedImage li;
  li.pixelScale = static_cast<float>(pixels.width) / w;
  li.pixels = std::make_shared<const PixelImage>(std::move(pixels));
  li.key = key;
  li.standIn = true;
  lock.lock();
  LoadedImage out = s.images.emplace(key, li).first->second;
  s.touch(key);
  s.trim();
  return out;
}

std::optional<std::pair<int, int>> imageFileSize(std::string_view path) {
  if (!isSafeRelativePath(path)) return std::nullopt;
  ImageStore& s = store();
  std::lock_guard lock(s.mutex);
  fs::path dir = currentResourceDir(s);
  fs::path file = dir / std::string(path);
  // The plain file decides when it exists, even if it fails to decode; the "@2x" file is consulted
  // only without it.
  if (isFile(file)) {
    if (const LoadedImage* li = fileImage(s, file, 1, path)) {
      return std::make_pair(li->pixels->width, li->pixels->height);
    }
    return std::nullopt;
  }
  fs::path twoX = dir / twoXPath(path);
  if (isFile(twoX)) {
    if (const LoadedImage* li = fileImage(s, twoX, 2, path)) {
      // Halves are rounded up, so 101 pixels give 51 units and a side of 1 pixel does not become
      // 0.
      return std::make_pair((li->pixels->width + 1) / 2, (li->pixels->height + 1) / 2);
    }
  }
  return std::nullopt;
}

// Bypasses the cache: each call decodes afresh, a failure is neither logged nor remembered, and
// the caller owns the pixels.
std::optional<PixelImage> decodeImageFile(const fs::path& file) {
  ImageStore& s = store();
  std::lock_guard lock(s.mutex);
  return decodeLocked(s, file);
}

bool savePixelImagePng(const PixelImage& image, const fs::path& file) {
  if (image.empty()) {
    logLine("assets: cannot save an empty image to " + file.string());
    return false;
  }
  ImageStore& s = store();
  std::lock_guard lock(s.mutex);
  s.ensureImg();
  // The surface borrows the image's memory instead of copying it, so the image must outlive it,
  // and SDL_FreeSurface leaves the pixels alone. SDL asks for a non-const pointer, but saving only
  // reads.
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surf) {
    logLine(std::string("assets: cannot save ") + file.string() + ": " + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surf, file.string().c_str()) == 0;
  if (!ok) logLine(std::string("assets: cannot save ") + file.string() + ": " + IMG_GetError());
  SDL_FreeSurface(surf);
  return ok;
}

ImageCacheStats imageCacheStats() {
  ImageStore& s = store();
  std::lock_guard lock(s.mutex);
  ImageCacheStats st;
  for (const auto& [key, li] : s.images) {
    ++st.count;
    st.bytes += li.pixels->rgba.size();
  }
  return st;
}

void setImageCacheBudget(std::size_t bytes) {
  ImageStore& s = store();
  std::lock_guard lock(s.mutex);
  // A lower budget takes effect at once; 0 drops every picture that only the cache holds.
  s.budget = bytes;
  s.trim();
}

void releaseImageCache() {
  ImageStore& s = store();
  std::lock_guard lock(s.mutex);
  // Pixels still shared by callers stay alive through their own pointers. Clearing the failure and
  // log records means broken files are tried, and logged, again.
  s.images.clear();
  s.lastUse.clear();
  s.failedFiles.clear();
  s.loggedPaths.clear();
}

}  // namespace eng
