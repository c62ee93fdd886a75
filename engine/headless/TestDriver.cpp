/*
 * Feeds touches, keys and text to a headless Engine and looks up the results in its display tree.
 * runScript splits each line into words, picks the command and carries it out through the same
 * public methods that tests call directly. Input methods inject first and then step the engine, so
 * a command's effect has had a frame to show before the next command looks. The finders share one
 * walk over the stage. The engine is the sole state carried between commands, so line order
 * matters: a field needs the focus before type can succeed.
 */
#include "engine/headless/TestDriver.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/data/Json.h"
#include "engine/files/Files.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/NativeUi.h"
#include "engine/scene/SceneManager.h"

namespace eng {
namespace {

bool shown(const DisplayObject& o) { return o.isEffectivelyVisible() && o.effectiveAlpha() > 0; }

// Calls fn on every object under `g` in drawing order (a group before its children, earlier
// siblings before later ones), so the last match is the top-most.
void walk(const Group& g, const std::function<void(const std::shared_ptr<DisplayObject>&)>& fn) {
  // fn runs while the child list is being iterated, so it must not add or remove children.
  for (const auto& c : g.children()) {
    fn(c);
    if (auto* sub = dynamic_cast<const Group*>(c.get())) walk(*sub, fn);
  }
}

std::shared_ptr<DisplayObject> topmost(const Group& root,
                                       const std::function<bool(const DisplayObject&)>& match) {
  std::shared_ptr<DisplayObject> found;
  walk(root, [&](const std::shared_ptr<DisplayObject>& o) {
    // Each later match replaces the earlier one, and the shared pointer keeps the object alive for
    // the caller. With no match the result stays null.
    if (match(*o)) found = o;
  });
  return found;
}

// Builds the JSON for one object and recurses into groups, so children appear in drawing order.
// The name, text, image and children keys are present just where they apply.
nlohmann::json dumpObject(const DisplayObject& o) {
  nlohmann::json j;
  j["type"] = o.typeName();
  if (!o.name.empty()) j["name"] = o.name;
  if (auto* t = dynamic_cast<const Text*>(&o)) j["text"] = t->text();
  if (auto* im = dynamic_cast<const Image*>(&o)) j["image"] = im->path();
  Bounds b = o.contentBounds();
  if (b.empty()) {
    // An object without content still gets the key, as null, so a reader of the dump need not test
    // for it.
    j["bounds"] = nullptr;
  } else {
    j["bounds"] = {{"x", b.xMin}, {"y", b.yMin}, {"width", b.width()}, {"height", b.height()}};
  }
  // These are the object's own settings, not the effective ones: a child of a hidden group can
  // still read visible true here.
  j["visible"] = o.isVisible;
  j["alpha"] = o.alpha;
  if (auto* g = dynamic_cast<const Group*>(&o)) {
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& c : g->children()) kids.push_back(dumpObject(*c));
    j["children"] = std::move(kids);
  }
  return j;
}

// Splits a script line into words; "quoted words" may hold spaces and \" \\ \n escapes.
bool splitWords(std::string_view line, std::vector<std::string>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string w;
    // A quote opens a quoted word just at the start of a word; inside a bare word it is an
    // ordinary character. An empty pair of quotes gives an empty word, which still counts as an
    // argument.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          // n becomes a line break and any other escaped character stands for itself, which covers
          // \" and \\.
          w += e == 'n' ? '\n' : e;
        } else {
          w += c;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
    }
    out.push_back(std::move(w));
  }
  return true;
}

bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The whole word must be used up, so "12px" fails, and so do "nan", "inf" and an overflowing
  // "1e999", which would poison coordinates and times.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

TestDriver::TestDriver(Setup setup, LaunchOptions launch) {
  // launch is a by-value copy, so forcing headless here leaves the caller's options alone.
  launch.headless = true;
  engine_ = std::make_unique<Engine>(EngineConfig::fromLaunch(launch));
  if (setup) setup(*engine_);
}

TestDriver::~TestDriver() = default;

void TestDriver::tap(float x, float y) {
  // Began and ended go into separate frames, so the app gets to run a frame with the finger down.
  engine_->input().injectTouch(TouchPhase::Began, Input::kMouseTouchId, x, y);
  engine_->step();
  engine_->input().injectTouch(TouchPhase::Ended, Input::kMouseTouchId, x, y);
  engine_->step();
}

bool TestDriver::tapText(std::string_view text) {
  auto t = findByText(text);
  if (!t) return false;
  // The touch is sent to this point on the canvas, not to the object itself, so what reacts is
  // decided by the engine's normal input handling.
  Vec2 c = t->contentBounds().center();
  tap(c.x, c.y);
  return true;
}

bool TestDriver::tapName(std::string_view name) {
  // true limits the search to visible objects; a hidden one with the same name is passed over even
  // if it is drawn later.
  auto o = findByName(name, true);
  if (!o) return false;
  Vec2 c = o->contentBounds().center();
  tap(c.x, c.y);
  return true;
}

bool TestDriver::tapImage(std::string_view path) {
  auto o = findByImage(path);
  if (!o) return false;
  Vec2 c = o->contentBounds().center();
  tap(c.x, c.y);
  return true;
}

void TestDriver::drag(float x1, float y1, float x2, float y2, double ms) {
  auto& in = engine_->input();
  in.injectTouch(TouchPhase::Began, Input::kMouseTouchId, x1, y1);
  engine_->step();
  // Rounds the duration to whole frames, with at least one move even for 0 ms. A drag of four
  // frames' length moves at fractions 0.25, 0.5, 0.75 and 1, and takes six frames in all with
  // began and ended.
  int steps = std::max(1, static_cast<int>(std::lround(ms / Engine::kFrameMs)));
  for (int i = 1; i <= steps; ++i) {
    float f = float(i) / float(steps);
    in.injectTouch(TouchPhase::Moved, Input::kMouseTouchId, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
    engine_->step();
  }
  in.injectTouch(TouchPhase::Ended, Input::kMouseTouchId, x2, y2);
  engine_->step();
}

void TestDriver::pressBack() {
  engine_->input().injectBackKey();
  engine_->step();
}

bool TestDriver::typeText(std::string_view text) {
  auto* ui = engine_->findService<NativeUi>();
  if (!ui || !ui->keyboardFocus()) return false;
  size_t start = 0;
  // "ab\ncd" injects "ab", Enter, then "cd", all before the single step below. The test is <=
  // because text ending in a line break leaves start equal to the size; that last empty piece
  // injects nothing and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!piece.empty()) ui->injectText(std::string(piece));
    if (end == std::string_view::npos) break;
    ui->injectKey(TextKey::Enter);
    start = end + 1;
  }
  engine_->step();
  return true;
}

std::shared_ptr<DisplayObject> TestDriver::findByName(std::string_view name, bool visibleOnly) const {
  return topmost(engine_->stage(), [&](const DisplayObject& o) {
    return o.name == name && (!visibleOnly || shown(o));
  });
}

std::shared_ptr<Text> TestDriver::findByText(std::string_view text) const {
  auto o = topmost(engine_->stage(), [&](const DisplayObject& o) {
    auto* t = dynamic_cast<const Text*>(&o);
    return t && t->text() == text && shown(o);
  });
  // The match accepted nothing but Text objects, so the static cast holds; a null result stays
  // null.
  return std::static_pointer_cast<Text>(o);
}

std::shared_ptr<Image> TestDriver::findByImage(std::string_view path) const {
  auto o = topmost(engine_->stage(), [&](const DisplayObject& o) {
    auto* im = dynamic_cast<const Image*>(&o);
    return im && im->path() == path && shown(o);
  });
  return std::static_pointer_cast<Image>(o);
}

std::string TestDriver::currentScene() const { return engine_->scenes().currentName(); }

bool TestDriver::screenshot(const std::string& path) { return engine_->screenshot(path); }

std::string TestDriver::dumpJson() const {
  nlohmann::json j;
  j["canvas"] = {{"width", engine_->contentWidth()}, {"height", engine_->contentHeight()}};
  j["scene"] = engine_->scenes().currentName();
  j["time"] = engine_->nowMs();
  // The stage itself is the root entry, and hidden objects are included, unlike in the finders'
  // default search.
  j["root"] = dumpObject(engine_->stage());
  return eng::dumpJson(j, 1);
}

bool TestDriver::dump(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << dumpJson() << '\n';
  return static_cast<bool>(out);
}

ScriptResult TestDriver::runScript(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  // lineNo is captured by reference, so a failure reports the line being played at that moment.
  auto fail = [&](std::string msg) { return ScriptResult{false, lineNo, std::move(msg)}; };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::vector<std::string> w;
    std::string err;
    if (!splitWords(raw, w, err)) return fail(err);
    // The split has already dropped leading spaces, so an indented '#' also marks a comment.
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& cmd = w[0];
    auto argc = w.size() - 1;
    auto needArgs = [&](size_t n) { return argc == n; };
    std::vector<double> nums;
    // Checks the argument count before reading w, then fills nums in order. The values may be used
    // only when this returned true.
    auto numbers = [&](size_t n) {
      nums.clear();
      if (!needArgs(n)) return false;
      for (size_t i = 1; i <= n; ++i) {
        double v = 0;
        if (!toNumber(w[i], v)) return false;
        nums.push_back(v);
      }
      return true;
    };
    if (cmd == "wait") {
      // The order of the tests matters: nums may be empty when numbers fails, and || then keeps
      // nums[0] from being read.
      if (!numbers(1) || nums[0] < 0) return fail("usage: wait MS");
      if (nums[0] > kMaxScriptMs) return fail("wait longer than one virtual day");
      engine_->advance(nums[0]);
    } else if (cmd == "tap") {
      if (!numbers(2)) return fail("usage: tap X Y");
      tap(float(nums[0]), float(nums[1]));
    } else if (cmd == "tap-text") {
      if (!needArgs(1)) return fail("usage: tap-text \"LABEL\"");
      if (!tapText(w[1])) return fail("no visible text \"" + w[1] + "\"");
    } else if (cmd == "tap-name") {
      if (!needArgs(1)) return fail("usage: tap-name NAME");
      if (!tapName(w[1])) return fail("no visible object named \"" + w[1] + "\"");
    } else if (cmd == "tap-image") {
      if (!needArgs(1)) return fail("usage: tap-image PATH");
      if (!tapImage(w[1])) return fail("no visible image \"" + w[1] + "\"");
    } else if (cmd == "drag") {
      if (!numbers(5) || nums[4] < 0) return fail("usage: drag X1 Y1 X2 Y2 MS");
      if (nums[4] > kMaxScriptMs) return fail("drag longer than one virtual day");
      drag(float(nums[0]), float(nums[1]), float(nums[2]), float(nums[3]), nums[4]);
    } else if (cmd == "key") {
      if (!needArgs(1) || w[1] != "back") return fail("usage: key back");
      pressBack();
    } else if (cmd == "type") {
      if (!needArgs(1)) return fail("usage: type \"TEXT\"");
      if (!typeText(w[1])) return fail("no text field has the keyboard focus");
    } else if (cmd == "expect-scene") {
      if (!needArgs(1)) return fail("usage: expect-scene NAME");
      // Expectations look at the present state and run no frames, so a script must wait first for
      // anything that takes time to appear.
      if (currentScene() != w[1])
        return fail("expected scene \"" + w[1] + "\", current scene is \"" + currentScene() + "\"");
    } else if (cmd == "expect-text") {
      if (!needArgs(1)) return fail("usage: expect-text \"TEXT\"");
      if (!findByText(w[1])) return fail("expected a visible text \"" + w[1] + "\"");
    } else if (cmd == "screenshot") {
      if (!needArgs(1)) return fail("usage: screenshot FILE.png");
      if (!screenshot(w[1])) return fail("could not write screenshot " + w[1]);
    } else if (cmd == "dump") {
      if (!needArgs(1)) return fail("usage: dump FILE.json");
      if (!dump(w[1])) return fail("could not write " + w[1]);
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
  }
  return {};
}

int runHeadless(const LaunchOptions& launch, TestDriver::Setup setup) {
  // The engine is built and setup has run before the script is read, so an unreadable script is
  // reported after the app has started.
  TestDriver driver(std::move(setup), launch);
  if (launch.script.empty()) {
    driver.step();
    return 0;
  }
  std::string text;
  // "-" reads the script from standard input to its end before the first command plays; failures
  // are then printed with "-" as the file name.
  if (launch.script == "-") {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    text = ss.str();
  } else {
    // readTextFile takes only a plain file: a folder (or anything else) fails like a missing one.
    auto read = readTextFile(launch.script);
    if (!read) {
      std::fprintf(stderr, "%s: cannot read the script\n", launch.script.c_str());
      return 2;
    }
    text = std::move(*read);
  }
  ScriptResult r = driver.runScript(text);
  if (!r.ok) {
    std::fprintf(stderr, "%s:%d: %s\n", launch.script.c_str(), r.line, r.message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace eng
