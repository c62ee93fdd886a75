#pragma once
// A headless engine with a fresh App, the toolkit and the button module over their own
// documents folder. Audio runs on the simulated backend with clips written by the test (exact
// durations) in a resource folder of its own; links and the mail client go to recorders.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Wav.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/headless/TestDriver.h"
#include "engine/native/LinkOpener.h"
#include "engine/native/MailForm.h"
#include "toolkit/qel.h"
#include "tests/common/TempDir.h"

namespace lumora::test {

using ScratchDir = TempDir;

struct ToolkitFixture {
  explicit ToolkitFixture(std::string build = "generic", int width = 1200, int height = 800) {
    eng::LaunchOptions launch;
    launch.width = width;
    launch.height = height;
    launch.seed = 11;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    eng::Engine& e = driver->engine();

    eng::AudioOptions audioOptions;
    audioOptions.backend = eng::AudioBackendKind::Simulated;
    audioOptions.assetsDir = (root.path() / "assets").string();
    audioOptions.standInDir = (root.path() / "standins").string();
    e.emplaceService<eng::Audio>(e.clock(), audioOptions);
    e.addFrameHook(eng::FramePhase::Audio, [&e](double now) {
      if (auto* a = e.findService<eng::Audio>()) a->update(now);
    });

    e.emplaceService<eng::LinkOpener>([this](const std::vector<std::string>& argv) {
      links.push_back(argv.size() > 1 ? argv[1] : std::string());
      return linksOpen;
    });
    auto& mail = e.emplaceService<eng::MailForm>(docs(), [this](const std::vector<std::string>& argv) {
      mailArgs.push_back(argv);
      return true;
    });
    mail.setMailClientAvailable(true);

    AppOptions options;
    options.documentsDir = docs().string();
    options.deviceBuild = std::move(build);
    app = std::make_unique<App>(e, options);
    qel = &app->qel;
    ui = &app->ui;
  }
  ~ToolkitFixture() {
    app.reset();
    driver.reset();
  }

  std::filesystem::path docs() const { return root.path() / "documents"; }
  eng::Engine& engine() { return driver->engine(); }
  eng::Audio& audio() { return engine().service<eng::Audio>(); }

  // A silent clip of exactly `ms` at a resource path ("voices/one.mp3"; the decoder goes by
  // the content, not the name).
  void writeClip(const std::string& path, double ms) {
    const int rate = 8000;
    std::vector<int16_t> samples(static_cast<std::size_t>(ms * rate / 1000.0), 0);
    std::string error;
    eng::writeFileAtomic((root.path() / "assets" / path).string(), eng::makeWav(samples, rate), error);
  }

  ScratchDir root;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<App> app;
  QelLibrary* qel = nullptr;  // the app's own toolkit and buttons
  Ui* ui = nullptr;
  std::vector<std::string> links;  // URLs handed to the opener
  bool linksOpen = true;           // what the opener reports
  std::vector<std::vector<std::string>> mailArgs;
};

}  // namespace lumora::test
