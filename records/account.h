#pragma once
// The Account page of the grown-ups' area: linking this device to a grown-up's account, and
// unlinking it.
//
//   account::show(app);   // over the grown-ups' page
//
// Without a link it is a form: the account's e-mail, its token (masked, with a Show toggle),
// "Link Account" and "Cancel". Link Account checks what was typed, then has the sync prove the
// pair with the server (cloud.link); while that runs the activity indicator spins, the buttons
// refuse a second tap and Cancel still closes the page (and the late reply links nothing).
// A refused or failed proof keeps what was typed and says why in one line.
//
// With a link it shows the linked e-mail, "Sync Now" (the student list and the outbox upload
// at once, then how many results were sent) and "Unlink" (after a confirmation: the link goes,
// the children, their results and the outbox stay).
//
// The token is never shown unless the grown-up asks with Show, and never logged.
#include <memory>

namespace eng {
class Group;
}

namespace lumora {

class App;

namespace account {

// Display names (for tests and scripts).
inline constexpr const char* kViewName = "accountView";
inline constexpr const char* kEmailFieldName = "accountEmail";
inline constexpr const char* kTokenFieldName = "accountToken";
inline constexpr const char* kShowTokenName = "accountShowToken";
inline constexpr const char* kLinkName = "accountLink";
inline constexpr const char* kCancelName = "accountCancel";
inline constexpr const char* kSyncNowName = "accountSyncNow";
inline constexpr const char* kUnlinkName = "accountUnlink";
inline constexpr const char* kStatusName = "accountStatus";
inline constexpr const char* kExitName = "accountExit";

// Opens the page over the current screen (one at a time) and registers its closer on the back
// stack. Returns the page.
std::shared_ptr<eng::Group> show(App& app);

}  // namespace account
}  // namespace lumora
