#pragma once
// The help page: an overlay over the grown-ups' page that invites the grown-up to write to
// the support address (the e-mail button opens the support e-mail through qel.sendEmail, or
// the "No Mail App" alert without a mail client) and lists the frequent questions with
// their answers in a page that scrolls up and down. The exit image at the top left stays in
// place while the page scrolls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Group;
class ScrollView;
}  // namespace eng

namespace lumora {

class App;

inline constexpr const char* kHelpPageName = "helpPage";
inline constexpr const char* kHelpScrollName = "helpScroll";
inline constexpr const char* kHelpEmailButtonName = "helpEmail";
inline constexpr const char* kHelpExitName = "helpExit";

// One frequent question. An entry with builds shows only on those build kinds.
struct FaqEntry {
  std::string question;
  std::string answer;
  std::vector<std::string> builds;  // empty: every build
};

// The questions of "help/faq.json" in the resource folder that show on a build, in file
// order. A missing or malformed file gives none (logged); malformed entries are skipped.
// The file holds {"questions": [{"question": "...", "answer": "...", "builds": ["ios"]}, ...]}.
std::vector<FaqEntry> loadFaq(const std::string& deviceBuild);
// The same from the text of such a file.
std::vector<FaqEntry> parseFaq(const std::string& text, const std::string& deviceBuild);

// Builds the help page on the overlay layer and registers its closer on core.backHistory.
// The closer (exit image, back key) removes the page, plays `click` on channel 3 and pops.
// `playSound` plays a shared sound on a channel. Returns the page's group.
std::shared_ptr<eng::Group> showHelpPage(App& app, std::function<void(const std::string&, int)> playSound);

}  // namespace lumora
