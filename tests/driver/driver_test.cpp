/*
 * Runs the engine headless through TestDriver and checks what scripts and direct calls do to it. A
 * script runs line by line until one fails, and the result carries ok, the line and a message;
 * other evidence comes from PNG sizes, the JSON dump, exit codes and recorded events. Time is the
 * engine's own clock, moved on by waits, taps and drags. Several tests load the demo scenes, while
 * those for typing and dragging build their own objects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/demo/DemoScenes.h"
#include "engine/display/Display.h"
#include "engine/headless/TestDriver.h"
#include "engine/native/NativeUi.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test for the files a script writes.
struct TempDir {
  fs::path path;
  TempDir() {
    static int n = 0;
    // The process id keeps test programs running side by side apart, and the counter separates the
    // folders within one, so the second ends in "-2".
    path = fs::temp_directory_path() /
           ("lumora-driver-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::create_directories(path);
  }
  ~TempDir() {
    // With an error code remove_all reports a failed delete instead of throwing, which in a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// Width and height from a PNG's header, or {0, 0} when the file is not a PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach just far enough: 8 of signature, 4 of chunk length, 4 of chunk type, then width
  // at 16 and height at 20. A shorter file fails the read below.
  std::vector<unsigned char> h(24);
  if (!in.read(reinterpret_cast<char*>(h.data()), 24)) return {0, 0};
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(sig, sig + 8, h.begin()) || std::string(h.begin() + 12, h.begin() + 16) != "IHDR")
    return {0, 0};
  // PNG stores numbers with the high byte first: 00 00 04 B0 is 4 * 256 + 176 = 1200. Each byte is
  // widened before its shift so that the top one cannot overflow an int.
  auto be = [&](int i) {
    return std::uint32_t(h[i]) << 24 | std::uint32_t(h[i + 1]) << 16 | std::uint32_t(h[i + 2]) << 8 |
           std::uint32_t(h[i + 3]);
  };
  return {be(16), be(20)};
}

eng::TestDriver::Setup demoSetup() {
  return [](eng::Engine& e) { demo::setup(e); };
}

TEST(Driver, PlaysTheDemoThroughAScript) {
  TempDir dir;
  eng::TestDriver driver(demoSetup());
  // Covers both ways back, the key and the button. After the first 200 ms the scene already counts
  // as "second", so mid.png is taken early; the title is only expected after 400 ms more.
  std::string script =
      "# the demo, there and back\n"
      "expect-scene first\n"
      "expect-text \"Lumora engine demo\"\n"
      "wait 500\n"
      "tap-text \"Next\"\n"
      "wait 200\n"
      "expect-scene second\n"
      "screenshot " + dir.file("mid.png") + "\n"
      "wait 400\n"
      "expect-text \"Second scene\"\n"
      "screenshot " + dir.file("second.png") + "\n"
      "dump " + dir.file("tree.json") + "\n"
      "\n"
      "key back\n"
      "wait 600\n"
      "expect-scene first\n"
      "tap-name nextButton\n"
      "wait 600\n"
      "tap-text \"Back\"\n"
      "wait 600\n"
      "expect-scene first\n";
  auto r = driver.runScript(script);
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  EXPECT_EQ(pngSize(dir.file("second.png")), std::make_pair(1200u, 800u));
  EXPECT_EQ(pngSize(dir.file("mid.png")), std::make_pair(1200u, 800u));

  auto tree = nlohmann::json::parse(std::ifstream(dir.file("tree.json")));
  EXPECT_EQ(tree["scene"], "second");
  EXPECT_EQ(tree["canvas"]["width"], 1200);
  // The second scene's title is in the tree with its text and bounds.
  std::function<bool(const nlohmann::json&)> hasTitle = [&](const nlohmann::json& n) {
    // value() supplies "" for nodes without a text, where indexing a const object by a missing key
    // would be an error. A node with the title decides the answer by its own width and visibility.
    if (n.value("text", "") == "Second scene")
      return n["bounds"]["width"].get<float>() > 0 && n["visible"] == true;
    if (n.contains("children"))
      for (auto& c : n["children"])
        if (hasTitle(c)) return true;
    return false;
  };
  EXPECT_TRUE(hasTitle(tree["root"]));
}

TEST(Driver, ScreenshotsAreOfTheCanvasSize) {
  TempDir dir;
  eng::LaunchOptions wide;
  wide.width = 1920;
  wide.height = 1080;
  eng::TestDriver driver(demoSetup(), wide);
  // The canvas keeps a height of 800 and takes its width from the window's shape: 800 * 1920 /
  // 1080 = 1422.2, cut to 1422. Screenshots follow the canvas, not the window.
  EXPECT_EQ(driver.engine().contentWidth(), 1422);
  ASSERT_TRUE(driver.screenshot(dir.file("wide.png")));
  EXPECT_EQ(pngSize(dir.file("wide.png")), std::make_pair(1422u, 800u));
}

TEST(Driver, FailuresNameTheirLine) {
  // One failing script, the line it must be blamed on, counted from 1, and a part of the message
  // it must give.
  struct Case {
    std::string script;
    int line;
    std::string says;
  };
  const Case cases[] = {
      {"expect-scene first\n\njump 3\n", 3, "unknown command"},
      {"wait 100\n# comment\nexpect-scene second\nwait 100\n", 3, "expected scene"},
      {"expect-text \"Nope\"\n", 1, "expected a visible text"},
      {"wait 10\ntap-text \"Not a button\"\n", 2, "no visible text"},
      {"tap-name nobody\n", 1, "no visible object"},
      {"tap-image images/none.png\n", 1, "no visible image"},
      {"wait soon\n", 1, "usage"},
      {"tap 10\n", 1, "usage"},
      {"key home\n", 1, "usage"},
      {"expect-text \"open\n", 1, "unterminated"},
      {"wait 10\ntype \"abc\"\n", 2, "no text field has the keyboard focus"},
      {"type\n", 1, "usage"},
      // Lengths beyond a virtual day would never end.
      {"wait 10\nwait 9e18\n", 2, "longer than one virtual day"},
      {"drag 1 1 5 5 86400001\n", 1, "longer than one virtual day"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // A new driver for each script, so that no scene or clock time carries over from the one
    // before.
    eng::TestDriver driver(demoSetup());
    auto r = driver.runScript(c.script);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, c.line);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
}

// A text with bytes that are not UTF-8 (a name from a damaged file) still dumps: the bad bytes
// come out as U+FFFD.
TEST(Driver, DumpWritesTextsWithBadBytes) {
  eng::TestDriver driver(demoSetup());
  eng::TextOptions o;
  o.parent = &driver.engine().stage();
  // The literal is split because a hex escape takes every hex digit after it, and the "a" would be
  // read as part of the number.
  o.text = "Mi\xff" "a";
  auto text = eng::newText(o);
  std::string json;
  // The JSON library throws by default when it writes a string that is not UTF-8, so the dump has
  // to deal with the bad byte.
  ASSERT_NO_THROW(json = driver.dumpJson());
  EXPECT_NE(json.find("Mi\xef\xbf\xbd" "a"), std::string::npos);
  EXPECT_TRUE(nlohmann::json::accept(json));
}

TEST(Driver, TheHeadlessEntryPointExitsByTheScript) {
  TempDir dir;
  auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
  };
  eng::LaunchOptions o;
  o.headless = true;
  o.script = write("good.txt", "expect-scene first\ntap-text \"Next\"\nwait 600\nexpect-scene second\n");
  // Exit codes: 0 when the script passes, 1 when one of its lines fails, 2 when it cannot be read.
  EXPECT_EQ(eng::runHeadless(o, demoSetup()), 0);

  o.script = write("bad.txt", "wait 100\nexpect-scene second\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(eng::runHeadless(o, demoSetup()), 1);
  std::string err = testing::internal::GetCapturedStderr();
  // The error names the script and the line, in the form file:line:.
  EXPECT_NE(err.find("bad.txt:2:"), std::string::npos) << err;

  // A missing script and a folder in its place fail alike: nothing runs.
  std::filesystem::create_directory(dir.file("folder.txt"));
  for (const char* name : {"missing.txt", "folder.txt"}) {
    SCOPED_TRACE(name);
    o.script = dir.file(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(eng::runHeadless(o, demoSetup()), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read the script"), std::string::npos);
  }
}

TEST(Driver, TypeGoesToTheFocusedFieldAndNewlinePressesEnter) {
  eng::TestDriver driver;
  auto& ui = eng::NativeUi::of(driver.engine());
  auto field = ui.newTextField(600, 300, 400, 64);
  field->name = "field";
  std::vector<std::string> phases;
  field->setUserInputListener([&](eng::UserInputEvent& e) { phases.push_back(e.phaseName()); });
  driver.step();
  // The doubled backslash hands the script a backslash and an n, which the driver turns into
  // Enter. Enter submits and adds no character, so the field ends with "abcd" and the accented
  // letter.
  auto r = driver.runScript("tap-name field\ntype \"ab\\ncd\"\ntype \"\u00e9\"\n");
  ASSERT_TRUE(r.ok) << r.line << ": " << r.message;
  EXPECT_EQ(field->text(), "abcd\u00e9");
  // In order: the tap focuses the field, "ab" arrives as one edit, Enter submits, "cd" is the next
  // edit and the accented letter the last.
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "editing", "submitted", "editing", "editing"}));
}

TEST(Driver, TapsAndDragsGoThroughHitTesting) {
  // A draggable disc that takes the focus, and a tap counter under the whole screen.
  int taps = 0;
  std::vector<std::string> phases;
  eng::TestDriver driver([&](eng::Engine& e) {
    // Centred at 600, 400 and 1200 by 800 in size, it covers the whole canvas. The disc is added
    // after it and so lies on top.
    auto floor = eng::newRect(&e.overlayLayer(), 600, 400, 1200, 800);
    floor->name = "floor";
    floor->addEventListener("tap", [&](eng::TouchEvent&) { return ++taps > 0; });
    auto disc = eng::newCircle(&e.overlayLayer(), 100, 100, 40);
    disc->name = "disc";
    // The listener holds a plain pointer: a shared one, stored in the disc's own listener, would
    // keep the disc alive for ever.
    disc->addEventListener("touch", [&e, &phases, d = disc.get()](eng::TouchEvent& ev) {
      phases.push_back(ev.phaseName());
      // Focus keeps the moves coming to the disc when the finger is outside it. The drag covers
      // about 721 units in some nine frames, near 80 a frame, twice the disc's radius of 40.
      if (ev.phase == eng::TouchPhase::Began) e.input().setFocus(d, ev.id);
      d->x = ev.x;
      d->y = ev.y;
      return true;
    });
  });
  double t0 = driver.engine().nowMs();
  driver.tap(600, 600);
  EXPECT_EQ(taps, 1);
  // One tap moves the clock on by exactly two frames.
  EXPECT_NEAR(driver.engine().nowMs() - t0, 2 * eng::Engine::kFrameMs, 1e-6);

  driver.drag(100, 100, 700, 500, 300);  // faster than the finger could leave the disc behind
  auto disc = driver.findByName("disc");
  ASSERT_TRUE(disc);
  EXPECT_FLOAT_EQ(disc->x, 700);
  EXPECT_FLOAT_EQ(disc->y, 500);
  // Guards front() and back() below, which are undefined on an empty list.
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(phases.front(), "began");
  EXPECT_EQ(phases.back(), "ended");
  EXPECT_EQ(std::count(phases.begin(), phases.end(), "moved"), 9);  // one a frame for 300 ms
  EXPECT_EQ(taps, 1);  // a drag is no tap

  // Hidden objects are not found (nor tapped) by name.
  disc->isVisible = false;
  EXPECT_FALSE(driver.findByName("disc"));
  // Passing false lifts the rule that only visible objects are found.
  EXPECT_TRUE(driver.findByName("disc", false));
  EXPECT_FALSE(driver.tapName("disc"));
}

TEST(Driver, TapImageFindsTheTopmostImageOfAPath) {
  eng::TestDriver driver(demoSetup());
  auto star = driver.findByImage("images/demo/star.png");
  ASSERT_TRUE(star);
  int hits = 0;
  star->addEventListener("tap", [&](eng::TouchEvent&) { return ++hits > 0; });
  EXPECT_TRUE(driver.tapImage("images/demo/star.png"));
  // The tap has to land on the very object findByImage returned, since only that one has the
  // listener.
  EXPECT_EQ(hits, 1);
}

}  // namespace
