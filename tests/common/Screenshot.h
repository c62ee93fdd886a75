#pragma once
// Reading a screenshot back, so a test can tell a drawn screen from a broken one: how many
// colours a part of it shows.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/assets/PixelImage.h"

namespace lumora::test {

struct Screenshot {
  eng::PixelImage image;
  float scale = 1;  // pixels per canvas unit

  // The PNG at `file`, taken of a canvas `canvasWidth` wide; nothing when it cannot be read.
  static std::optional<Screenshot> load(const std::filesystem::path& file, double canvasWidth) {
    auto pixels = eng::decodeImageFile(file);
    if (!pixels || pixels->empty() || canvasWidth <= 0) return std::nullopt;
    Screenshot s;
    s.scale = static_cast<float>(pixels->width / canvasWidth);
    s.image = std::move(*pixels);
    return s;
  }

  // Distinct colours in the canvas rectangle (x0, y0)-(x1, y1) measured from the top-left
  // of the shot, each channel in steps of 32 so that edge smoothing adds none.
  std::size_t colours(float x0, float y0, float x1, float y1) const {
    std::set<std::uint32_t> seen;
    int px0 = static_cast<int>(x0 * scale), py0 = static_cast<int>(y0 * scale);
    int px1 = static_cast<int>(x1 * scale), py1 = static_cast<int>(y1 * scale);
    for (int y = std::max(0, py0); y < std::min(image.height, py1); ++y)
      for (int x = std::max(0, px0); x < std::min(image.width, px1); ++x) {
        const std::uint8_t* p = image.at(x, y);
        seen.insert(static_cast<std::uint32_t>(p[0] >> 5) << 6 | static_cast<std::uint32_t>(p[1] >> 5) << 3 |
                    static_cast<std::uint32_t>(p[2] >> 5));
      }
    return seen.size();
  }
  std::size_t colours() const { return colours(0, 0, image.width / scale, image.height / scale); }
};

}  // namespace lumora::test
