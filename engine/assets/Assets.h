#pragma once
// The resource folder and the images in it.
//
// Image paths are relative to the resource folder ("images/bg/sky.png"). Loading one picks the
// "@2x" variant ("images/bg/sky@2x.png") when the content scale (device pixels per canvas
// unit) is 1.3 or more and that file exists. A path that is missing, unsafe or not a decodable
// image gives a generated stand-in of the asked size instead, with one log line per path:
// a rounded shape in a colour derived from the path with the file's base name written on it,
// or a soft vertical gradient for backgrounds (under "images/bg/", or a name containing "bg"
// or "background"). Other modules can supply their own stand-ins for the paths they know
// (sprite sheets) with registerStandInGenerator; the picture table (Pictures.h) comes after
// them and before the labelled shape.
//
// Decoded images and stand-ins are cached (they never change once made). Pictures that nothing
// else holds stay within a budget, least recently used first out, so memory levels off however
// many screens a child opens; releaseImageCache() empties the cache. The renderer keeps its own
// textures, so a picture on screen needs its pixels only to make its texture again, and the
// budget is sized for that (an image sheet does not hold its picture either). Everything here
// may be called from any thread (the preparer loads on a worker); registered stand-in
// generators must allow that too.
#include <filesystem>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/PixelImage.h"

namespace eng {

// The resource folder: set by setResourceDir, else "assets/" beside the executable when it
// exists, else the source tree's assets folder (LUMORA_ASSETS_DIR).
std::filesystem::path resourceDir();
// Overrides the resource folder (an empty path restores the default). Fonts follow it too.
void setResourceDir(const std::filesystem::path& dir);
// The full path of a resource, or nothing when the relative path could leave the folder.
std::optional<std::filesystem::path> resolveResource(std::string_view relativePath);

// One image ready to draw.
struct LoadedImage {
  std::shared_ptr<const PixelImage> pixels;  // never null; at least 1x1
  // Cache key, unique per distinct picture (resolved file or stand-in with its size).
  std::string key;
  bool standIn = false;
  // Pixels per content unit of `pixels`: 2 for an "@2x" file, 1 for a plain one; for a
  // stand-in, its pixel size over the asked size (below 1 when capped).
  float pixelScale = 1;
};

// The "@2x" name of a path: "a/b.png" -> "a/b@2x.png".
std::string twoXPath(std::string_view path);

// Loads (or finds in the cache) the image at a resource path. width/height are the size in
// content units it will be shown at; they size a stand-in. contentScale picks "@2x".
LoadedImage loadImage(std::string_view path, float width, float height, float contentScale = 1);

// The natural size in content units of an image file (the "@2x" file's pixel size halved), or
// nothing when the file is missing or cannot be read. Reads the file only once.
std::optional<std::pair<int, int>> imageFileSize(std::string_view path);

// A generator of stand-ins for the paths its predicate accepts. width/height are pixels
// (already capped). The most recently registered matching generator wins; the result is
// cached like any other stand-in.
using StandInPredicate = std::function<bool(std::string_view path)>;
using StandInGenerator = std::function<PixelImage(std::string_view path, int width, int height)>;
int registerStandInGenerator(StandInPredicate predicate, StandInGenerator generator);
void unregisterStandInGenerator(int id);

// The largest side of a generated stand-in, in pixels.
constexpr int kStandInMaxSide = 512;

// The default stand-in, also what painters give for the paths they do not draw: the picture
// table's picture when a rule matches (see Pictures.h), else the labelled shape (noted in
// labelledStandIns()).
PixelImage makeDefaultStandIn(std::string_view path, int width, int height);
// True for background paths: under "images/bg/" or a base name containing "bg"/"background".
bool isBackgroundPath(std::string_view path);
// The colour a path's stand-in is drawn in (stable for a path).
Color standInColor(std::string_view path);

// Decodes an image file (PNG, JPG, ...) into RGBA; nothing when it cannot.
std::optional<PixelImage> decodeImageFile(const std::filesystem::path& file);
// Writes a PNG; false (and one log line) on failure.
bool savePixelImagePng(const PixelImage& image, const std::filesystem::path& file);

// What the cache holds: pictures and their pixel bytes.
struct ImageCacheStats {
  std::size_t count = 0;
  std::size_t bytes = 0;
};
ImageCacheStats imageCacheStats();
// The bytes of unheld pictures kept for reuse (default kImageCacheBudget).
constexpr std::size_t kImageCacheBudget = 16u << 20;
void setImageCacheBudget(std::size_t bytes);

// Drops every cached image and stand-in (generators stay registered).
void releaseImageCache();

}  // namespace eng
