/*
 * Each test built on this fixture runs with a temporary folder of its own as the engine's resource
 * folder, an unset picture table and an emptied image cache, while the engine's log lines gather
 * in a vector. The destructor puts these settings back, and the emoji font too, so that nothing a
 * test sets through them reaches the next.
 */
#pragma once
// A resource folder of its own with a picture table, and log capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Emoji.h"
#include "engine/assets/Pictures.h"
#include "engine/core/Log.h"
#include "tests/common/TempDir.h"

namespace lumora::test {

struct PicturesFixture : ::testing::Test {
  TempDir dir;
  std::vector<std::string> log;

  PicturesFixture() {
    eng::setLogSink([this](const std::string& l) { log.push_back(l); });
    eng::setResourceDir(dir.path());
    eng::setPictureTable(std::nullopt);
    eng::releaseImageCache();
    eng::clearLabelledStandIns();
  }
  ~PicturesFixture() override {
    eng::setResourceDir({});
    eng::setPictureTable(std::nullopt);
    eng::setEmojiFontFile({});
    eng::releaseImageCache();
    eng::clearLabelledStandIns();
    // The sink captures this, so it has to go before log is destroyed.
    eng::setLogSink(nullptr);
  }
  int logCount(const std::string& part) const {
    int n = 0;
    // A line counts once, however often it holds the text.
    for (const auto& l : log) n += l.find(part) != std::string::npos;
    return n;
  }
  // Fraction of opaque pixels whose colour is far from grey (emoji are colourful).
  static float colourful(const eng::PixelImage& img) {
    int opaque = 0, vivid = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const std::uint8_t* p = img.at(x, y);
        if (p[3] < 200) continue;
        ++opaque;
        // The spread between channels tells colour from grey: (255, 204, 0) gives 255, (128, 128,
        // 128) gives 0.
        int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        vivid += hi - lo > 60;
      }
    return opaque ? static_cast<float>(vivid) / opaque : 0.f;
  }
};

}  // namespace lumora::test
