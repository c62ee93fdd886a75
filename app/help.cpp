/*
 * Builds the help page and fills it with questions read from a JSON file. The page group goes on
 * the overlay layer and receives the background, the scroll view and then the exit image.
 * Scrolling items are stacked downwards by a running y that each placement moves on. The questions
 * are loaded while the page is being built and filtered by the device build. The exit image and
 * the back history share one closer, whose copies share a flag, so the page closes once whichever
 * is used first.
 */
#include "app/help.h"

#include <algorithm>
#include <exception>

#include "app/App.h"
#include "app/core.h"
#include "app/ui.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/display/Display.h"
#include "engine/files/Files.h"
#include "engine/widgets/ScrollView.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr float kGap = 18;          // between items
constexpr float kSectionGap = 70;   // above "Frequent Questions"
constexpr float kQuestionGap = 34;  // above each question

}  // namespace

std::vector<FaqEntry> parseFaq(const std::string& text, const std::string& deviceBuild) {
  std::vector<FaqEntry> out;
  auto json = eng::parseJson(text, "help questions");
  // The order matters: contains and the index operator are reached only once the value is known to
  // be an object.
  if (!json || !json->is_object() || !json->contains("questions") || !(*json)["questions"].is_array()) {
    if (json) eng::logLine("help: the questions file holds no list of questions");
    return out;
  }
  for (const auto& item : (*json)["questions"]) {
    // Checking the types first keeps the string reads below from throwing, so a bad entry costs
    // only itself.
    if (!item.is_object() || !item.contains("question") || !item.contains("answer") ||
        !item["question"].is_string() || !item["answer"].is_string()) {
      eng::logLine("help: skipping a malformed question");
      continue;
    }
    FaqEntry e;
    e.question = item["question"].get<std::string>();
    e.answer = item["answer"].get<std::string>();
    // A "builds" that is absent or not an array leaves the list empty, which means every build.
    if (item.contains("builds") && item["builds"].is_array()) {
      for (const auto& b : item["builds"])
        if (b.is_string()) e.builds.push_back(b.get<std::string>());
    }
    // The match is exact: an entry for "ios" is dropped when deviceBuild is "android".
    if (!e.builds.empty() && std::find(e.builds.begin(), e.builds.end(), deviceBuild) == e.builds.end())
      continue;
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<FaqEntry> loadFaq(const std::string& deviceBuild) {
  auto file = eng::resolveResource("help/faq.json");
  if (!file) {
    eng::logLine("help: help/faq.json not found");
    return {};
  }
  auto text = eng::readTextFile(*file);
  if (!text) return {};
  return parseFaq(*text, deviceBuild);
}

std::shared_ptr<eng::Group> showHelpPage(App& app, std::function<void(const std::string&, int)> playSound) {
  eng::Engine& engine = app.engine;
  auto page = eng::newGroup(&engine.overlayLayer());
  page->name = kHelpPageName;

  // The closer acts once, on "ended": removes the page, clicks, pops.
  std::weak_ptr<eng::Group> weakPage = page;
  // The closer is copied into the back history and the exit listener, so the flag is shared by
  // pointer. The page is held weakly because its own exit image keeps a copy of the closer, and a
  // strong pointer would form a cycle.
  auto closed = std::make_shared<bool>(false);
  Core* core = &app.core;
  BackHandler closer = [weakPage, closed, playSound, core](const BackEvent& e) {
    // Other phases and repeated calls are reported as handled but do nothing. The flag is set
    // before the page is removed, so a nested call also stops here.
    if (e.phase != "ended" || *closed) return true;
    *closed = true;
    if (auto p = weakPage.lock()) p->removeSelf();
    // A failing sound must not skip popBack below, which balances the forward call made when the
    // page opens.
    try {
      if (playSound) playSound("click", QelLibrary::kPraiseChannel);
    } catch (...) {
      eng::logLine("help: click sound failed");
    }
    core->popBack();
    return true;
  };
  app.core.forward(closer);

  const float cx = static_cast<float>(app.screenMiddleX), cy = static_cast<float>(app.screenMiddleY);
  const float sw = static_cast<float>(app.screenWidth), sh = static_cast<float>(app.screenHeight);
  auto bg = eng::newImage(page.get(), "images/core/bg.jpg", static_cast<float>(app.bg_sizes.splash_w / 1.5),
                          static_cast<float>(app.bg_sizes.splash_h / 1.5));
  bg->x = cx;
  bg->y = cy;
  bg->addEventListener("touch", App::catchTouch);

  eng::ScrollViewOptions so;
  so.x = cx;
  so.y = cy;
  so.width = sw;
  so.height = sh;
  so.axis = eng::ScrollAxis::Vertical;
  so.hideScrollBar = false;
  auto view = eng::newScrollView(engine, page.get(), so);
  view->name = kHelpScrollName;

  // Items stand one under the other; `y` is the top of the next one, in content units.
  float y = 40;
  auto place = [&](const std::shared_ptr<eng::DisplayObject>& item, float height) {
    // Items are positioned by their centre. An item 50 high placed at y = 40 gets its centre at
    // 65, and the next top is 40 + 50 + 18 = 108.
    item->y = y + height / 2;
    y += height + kGap;
  };
  auto text = [&](const std::string& words, float size, float width, eng::TextAlign align) {
    eng::TextOptions o;
    o.text = words;
    o.font = kAppFont;
    o.fontSize = size;
    o.width = width;
    o.align = align;
    auto t = eng::newText(o);
    view->insert(t);
    return t;
  };

  auto heading = text("Email us", 42, sw - 200, eng::TextAlign::Center);
  heading->x = sw / 2;
  place(heading, heading->height());
  auto invite = text("Having an issue with our app, or simply have a question? We'd love to help!", 22,
                     sw - 260, eng::TextAlign::Center);
  invite->x = sw / 2;
  place(invite, invite->height());

  ButtonOptions o;
  o.defaultSrc = o.overSrc = "images/parents/email.png";
  o.defaultX = 390;
  o.defaultY = 130;
  o.overX = 384;
  o.overY = 128;
  App* appPtr = &app;
  // A failure to open the e-mail is logged here, so it does not escape into the touch handling.
  o.onRelease = [appPtr](eng::TouchEvent&) {
    try {
      appPtr->qel.sendEmail();
    } catch (const std::exception& e) {
      eng::logLine(std::string("help: support e-mail failed: ") + e.what());
    }
  };
  auto email = app.ui.newButton(o);
  email->name = kHelpEmailButtonName;
  email->x = sw / 2;
  view->insert(email);
  place(email, 130);
  // The address shares the button's centre and is inserted after it. It skips place, so it takes
  // no room of its own.
  auto address = app.qel.makeCustomText(app.qel.supportAddress(), kAppFont, 36, -2);
  address->x = email->x;
  address->y = email->y;
  view->insert(address);

  // place has already added kGap below the button, so only the remaining 52 is added to make 70.
  y += kSectionGap - kGap;
  auto faqHeading = text("Frequent Questions", 42, 0, eng::TextAlign::Center);
  faqHeading->x = sw / 2;
  place(faqHeading, faqHeading->height());

  // Questions and answers in a left-aligned column 260 narrower than the view.
  const float column = sw - 260;
  for (const FaqEntry& entry : loadFaq(app.deviceBuild)) {
    // Adds 16 to the 18 already there. A question thus stands 34 below the previous item but 18
    // above its answer, which keeps the pair together.
    y += kQuestionGap - kGap;
    auto q = text(entry.question, 36, column, eng::TextAlign::Left);
    q->x = sw / 2;
    place(q, q->height());
    auto a = text(entry.answer, 22, column, eng::TextAlign::Left);
    a->x = sw / 2;
    place(a, a->height());
  }
  // Some empty room at the end of the scroll.
  auto tail = text("   ", 36, 0, eng::TextAlign::Center);
  tail->x = sw / 2;
  place(tail, tail->height());

  // A child of the page, not of the scroll view, so scrolling does not move it.
  auto exit = eng::newImage(page.get(), "images/exit.png", 90, 90);
  exit->x = static_cast<float>(app.screenLeft) + 75;
  exit->y = static_cast<float>(app.screenTop) + 75;
  exit->name = kHelpExitName;
  // The touch phase is passed on as a BackEvent, so a press closes the page only when it ends.
  exit->addEventListener("touch", [closer](eng::TouchEvent& e) { return closer(BackEvent{e.phaseName()}); });
  return page;
}

}  // namespace lumora
