/*
 * Shows a page that links this device to an account or, when a link exists, offers to sync or drop
 * it. show makes one overlay and a shared State; build then fills the content group with the form
 * or the linked view, depending on cloud.isLinked(), and runs again after each change of the link.
 * Buttons and replies hold the State weakly, so a reply that comes after the page is gone does
 * nothing. The busy flag makes Link Account, Sync Now and Unlink ignore taps while a request is
 * out, and closing the page cancels a running proof.
 */
#include "records/account.h"

#include <functional>
#include <string>

#include "app/App.h"
#include "app/core.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/native/NativeUi.h"
#include "records/cloud.h"
#include "records/sync_account.h"
#include "records/users.h"
#include "toolkit/qel.h"

namespace lumora::account {

namespace {

constexpr const char* kBlue = "images/button_blue.png";
constexpr const char* kRed = "images/core/button_red.png";
constexpr float kFieldW = 560, kFieldH = 64, kFieldFont = 32;
constexpr float kLabelX = -300;  // the field labels, left of the fields' centre line
constexpr float kFieldX = 90;    // the fields' centre, right of the screen's middle
// The same numbers as the limits in Cloud::checkEmail and Cloud::checkToken, which count bytes;
// change them together.
constexpr size_t kMaxEmailChars = 254, kMaxTokenChars = 1024;

// Layout, from the top of the screen.
constexpr float kTitleY = 80, kIntroY = 150, kEmailY = 230, kTokenY = 320, kStatusY = 500, kButtonsY = 640;
constexpr float kLinkedLabelY = 220, kLinkedEmailY = 285;

// What the page's callbacks share. The display objects are held weakly because the page's touch
// catcher holds this State strongly: a strong pointer back to the page would form a cycle, and
// neither would be freed.
struct State {
  explicit State(App& a) : app(a) {}
  App& app;
  std::weak_ptr<eng::Group> view;
  std::weak_ptr<eng::Group> content;  // what the link state shows; rebuilt when it changes
  std::weak_ptr<eng::TextField> email, token;
  std::weak_ptr<eng::DisplayObject> status;
  std::weak_ptr<Button> showToggle;
  bool busy = false;    // a link proof or a Sync Now is running
  bool masked = true;   // the token field shows mask marks
  std::function<void()> close;
};

eng::NativeUi& nativeUi(App& app) { return eng::NativeUi::of(app.engine); }

// The flag and the activity indicator change together here, so setting busy directly would leave
// the spinner out of step.
void setBusy(State& s, bool busy) {
  s.busy = busy;
  nativeUi(s.app).setActivityIndicator(busy, false);
}

// Drops the focus only if one of this page's two fields has it; a field elsewhere keeps its own.
// On the linked view both pointers are empty and nothing happens.
void hideKeyboard(State& s) {
  eng::NativeUi& ui = nativeUi(s.app);
  for (const auto& weak : {s.email, s.token}) {
    if (auto f = weak.lock(); f && ui.keyboardFocus() == f.get()) ui.setKeyboardFocus(nullptr);
  }
}

// The one line under the fields that says what happened.
void setStatus(State& s, const std::string& text) {
  if (auto old = s.status.lock()) old->removeSelf();
  s.status.reset();
  auto content = s.content.lock();
  if (!content || text.empty()) return;
  auto line = screens::addText(s.app, *content, text, 28, 2, static_cast<float>(s.app.screenMiddleX),
                               static_cast<float>(s.app.screenTop) + kStatusY);
  line->name = kStatusName;
  s.status = line;
}

std::shared_ptr<Button> addButton(State& s, eng::Group& parent, const char* name, const std::string& text,
                                  const char* image, float x, float y, std::function<void()> action) {
  ButtonOptions o;
  o.defaultSrc = o.overSrc = image;
  o.defaultX = 280;
  o.defaultY = 110;
  o.overX = 276;
  o.overY = 108;
  o.text = text;
  o.font = kAppFont;
  o.size = 56;  // the button module draws labels at 1 / 1.8 on a plain screen
  o.emboss = true;
  o.onRelease = [action = std::move(action)](eng::TouchEvent&) { action(); };
  auto button = s.app.ui.newButton(o);
  button->name = name;
  button->x = x;
  button->y = y;
  parent.insert(button);
  return button;
}

std::shared_ptr<eng::TextField> addField(State& s, eng::Group& parent, const char* name, const char* label,
                                         float y, size_t maxChars) {
  const float mx = static_cast<float>(s.app.screenMiddleX);
  auto caption = screens::addText(s.app, parent, label, 34, 3, mx + kLabelX, y);
  // The drawn box is 24 wider and 6 higher than the native field, so 584 by 70. With its centre 90
  // right of the middle it spans from -202 to 382.
  auto box = eng::newRoundedRect(&parent, mx + kFieldX, y, kFieldW + 24, kFieldH + 6, 12);
  box->setFillColor(1, 1, 1, 1);
  box->setStrokeColor(eng::Color(0, 0, 0, 1));
  box->strokeWidth = 2;
  auto field = nativeUi(s.app).newTextField(mx + kFieldX, y, kFieldW, kFieldH, &parent);
  field->name = name;
  // The drawn box serves as the background, so the field's own is turned off.
  field->setHasBackground(false);
  field->setFont(kAppFont);
  field->setFontSize(kFieldFont);
  field->setTextColor(eng::Color(0, 0, 0, 1));
  field->setMaxLength(maxChars);
  return field;
}

void build(const std::shared_ptr<State>& state);

// ---- Link Account ----

void linkPressed(const std::shared_ptr<State>& state) {
  State& s = *state;
  if (s.busy) return;  // a second tap while the proof runs
  screens::click(s.app);
  auto emailField = s.email.lock();
  auto tokenField = s.token.lock();
  if (!emailField || !tokenField) return;
  const std::string email = Cloud::trimmedInput(emailField->text());
  const std::string token = Cloud::trimmedInput(tokenField->text());
  std::string why = Cloud::checkEmail(email);
  if (why.empty()) why = Cloud::checkToken(token);
  if (!why.empty()) {
    setStatus(s, why);
    return;
  }
  hideKeyboard(s);
  // Set before the call, because link can answer before it returns, for example when the client
  // refuses the request. Set afterwards, busy would stay true with no reply left to clear it.
  setBusy(s, true);
  setStatus(s, "Checking the account...");
  std::weak_ptr<State> weak = state;
  s.app.cloud.link(email, token, [weak](const Cloud::LinkResult& result) {
    auto st = weak.lock();
    if (!st || !st->view.lock()) return;  // closed meanwhile (its close cancelled the proof)
    setBusy(*st, false);
    if (result.outcome == Cloud::LinkOutcome::Linked) {
      st->app.qel.showToast("Account linked.");
      build(st);
    } else {
      setStatus(*st, result.message);  // what was typed stays in the fields
    }
  });
}

void buildLinkForm(const std::shared_ptr<State>& state, eng::Group& content) {
  State& s = *state;
  const float mx = static_cast<float>(s.app.screenMiddleX);
  const float top = static_cast<float>(s.app.screenTop);
  std::weak_ptr<State> weak = state;

  screens::addText(s.app, content, "Link Account", 56, 4, mx, top + kTitleY);
  screens::addText(s.app, content, "Enter the e-mail and the device token of your Lumora account.", 26, 2, mx,
                   top + kIntroY);

  auto email = addField(s, content, kEmailFieldName, "E-mail:", top + kEmailY, kMaxEmailChars);
  email->setPlaceholder("name@example.org");
  auto token = addField(s, content, kTokenFieldName, "Token:", top + kTokenY, kMaxTokenChars);
  token->setSecure(s.masked);
  s.email = email;
  s.token = token;
  // Enter in the e-mail moves on to the token; Enter in the token links.
  email->setUserInputListener([weak](eng::UserInputEvent& e) {
    auto st = weak.lock();
    if (!st || e.phase != eng::UserInputPhase::Submitted) return;
    if (auto t = st->token.lock()) nativeUi(st->app).setKeyboardFocus(t.get());
  });
  token->setUserInputListener([weak](eng::UserInputEvent& e) {
    auto st = weak.lock();
    if (st && e.phase == eng::UserInputPhase::Submitted) linkPressed(st);
  });

  // Show / Hide beside the token field.
  ButtonOptions o;
  o.defaultSrc = o.overSrc = kBlue;
  o.defaultX = 120;
  o.defaultY = 64;
  o.overX = 117;
  o.overY = 62;
  o.text = s.masked ? "Show" : "Hide";
  o.font = kAppFont;
  o.size = 44;
  o.onRelease = [weak](eng::TouchEvent&) {
    auto st = weak.lock();
    if (!st) return;
    screens::click(st->app);
    st->masked = !st->masked;
    if (auto t = st->token.lock()) t->setSecure(st->masked);
    if (auto b = st->showToggle.lock()) b->setText(st->masked ? "Show" : "Hide");
  };
  auto toggle = s.app.ui.newButton(o);
  toggle->name = kShowTokenName;
  // The field's centre at 90, half its width of 280 and another 92 put this button's centre 462
  // right of the middle, clear of the box, whose edge is at 382.
  toggle->x = mx + kFieldX + kFieldW / 2 + 92;
  toggle->y = top + kTokenY;
  content.insert(toggle);
  s.showToggle = toggle;

  addButton(s, content, kLinkName, "Link Account", kBlue, mx - 170, top + kButtonsY, [weak] {
    if (auto st = weak.lock()) linkPressed(st);
  });
  // Cancel closes the page at any moment, also while the proof runs.
  addButton(s, content, kCancelName, "Cancel", kBlue, mx + 170, top + kButtonsY, [weak] {
    if (auto st = weak.lock()) st->close();
  });
}

// ---- Linked: Sync Now and Unlink ----

std::string sentText(const Cloud::SyncNowResult& r) {
  // Examples: 1 sent and 0 waiting gives "1 result sent.", 3 and 2 gives "3 results sent, 2 still
  // waiting.", and 0 and 2 gives "0 results sent, 2 still waiting."
  if (r.sent == 0 && r.waiting == 0) return "No results were waiting to be sent.";
  std::string text = std::to_string(r.sent) + (r.sent == 1 ? " result sent" : " results sent");
  if (r.waiting > 0) text += ", " + std::to_string(r.waiting) + " still waiting";
  return text + ".";
}

void syncNowPressed(const std::shared_ptr<State>& state) {
  State& s = *state;
  if (s.busy) return;
  screens::click(s.app);
  std::weak_ptr<State> weak = state;
  bool started = s.app.cloud.syncNow([weak](const Cloud::SyncNowResult& result) {
    auto st = weak.lock();
    if (!st || !st->view.lock()) return;
    setBusy(*st, false);
    setStatus(*st, sentText(result));
  });
  // Nothing was started and the callback will not run, so the reason is shown here. A sync may
  // still be going from an earlier visit to this page, since closing the page does not stop it.
  if (!started) {
    setStatus(s, s.app.cloud.isSyncingNow() ? "Still sending, please wait." : "The account server cannot be reached.");
    return;
  }
  // The reply may have come at once (nothing to send).
  if (s.app.cloud.isSyncingNow()) {
    // Only while a reply is still due. With an empty outbox the callback has already run and
    // written its line; setting busy then would leave the spinner on and replace the result with
    // "Sending results...".
    setBusy(s, true);
    setStatus(s, "Sending results...");
  }
}

void unlinkPressed(const std::shared_ptr<State>& state) {
  State& s = *state;
  if (s.busy) return;
  screens::click(s.app);
  std::weak_ptr<State> weak = state;
  nativeUi(s.app).showAlert(
      "Unlink Account",
      "Stop syncing with " + s.app.syncAccount.email +
          "? The children and their results stay on this device.",
      {"Unlink", "Cancel"}, [weak](const eng::AlertEvent& e) {
        auto st = weak.lock();
        if (!st || !st->view.lock()) return;
        // The index counts from 1 in the order of the labels, so 1 is Unlink and 2 is Cancel. An
        // alert closed in another way changes nothing.
        if (e.action != eng::AlertEvent::Action::Clicked || e.index != 1) return;
        if (!st->app.cloud.unlink()) {
          setStatus(*st, "The link could not be removed from this device.");
          return;
        }
        st->app.qel.showToast("Account unlinked.");
        build(st);
      });
}

void buildLinked(const std::shared_ptr<State>& state, eng::Group& content) {
  State& s = *state;
  const float mx = static_cast<float>(s.app.screenMiddleX);
  const float top = static_cast<float>(s.app.screenTop);
  std::weak_ptr<State> weak = state;
  screens::addText(s.app, content, "Account", 56, 4, mx, top + kTitleY);
  screens::addText(s.app, content, "This device is linked to", 30, 2, mx, top + kLinkedLabelY);
  screens::addText(s.app, content, s.app.syncAccount.email, 38, 3, mx, top + kLinkedEmailY, "yellow");
  screens::addText(s.app, content, "Results go up to the account each time the menu shows.", 24, 2, mx,
                   top + kLinkedEmailY + 80);
  addButton(s, content, kSyncNowName, "Sync Now", kBlue, mx - 170, top + kButtonsY, [weak] {
    if (auto st = weak.lock()) syncNowPressed(st);
  });
  addButton(s, content, kUnlinkName, "Unlink", kRed, mx + 170, top + kButtonsY, [weak] {
    if (auto st = weak.lock()) unlinkPressed(st);
  });
}

void build(const std::shared_ptr<State>& state) {
  auto view = state->view.lock();
  if (!view) return;
  // Has to come before the reset of the field pointers below, since hideKeyboard finds the focused
  // field through them.
  hideKeyboard(*state);
  if (auto old = state->content.lock()) old->removeSelf();
  // The removed objects may live on for a while if something else holds them; with the pointers
  // emptied, setStatus and hideKeyboard cannot act on the old view.
  state->status.reset();
  state->email.reset();
  state->token.reset();
  state->showToggle.reset();
  auto content = eng::newGroup(view.get());
  state->content = content;
  if (state->app.cloud.isLinked()) {
    buildLinked(state, *content);
  } else {
    buildLinkForm(state, *content);
  }
}

}  // namespace

std::shared_ptr<eng::Group> show(App& app) {
  // One page at a time.
  for (const auto& child : app.engine.overlayLayer().children()) {
    // A page already being removed does not count, so a new one can be opened right after closing.
    if (child->name != kViewName || child->isRemoved()) continue;
    if (auto g = std::dynamic_pointer_cast<eng::Group>(child)) return g;
  }
  auto state = std::make_shared<State>(app);
  auto view = screens::newOverlay(app, kViewName, "images/core/bg.jpg");
  state->view = view;
  std::weak_ptr<State> weak = state;
  state->close = screens::onceCloser(app, view, "click", [weak] {
    auto st = weak.lock();
    if (!st) return;
    hideKeyboard(*st);
    // A proof still running is forgotten: its reply links nothing.
    if (st->busy) {
      // A running Sync Now sets busy too, but then no link request is open and cancelLink does
      // nothing. The upload goes on without the page.
      st->app.cloud.cancelLink();
      setBusy(*st, false);
    }
  });
  screens::pushCloser(app, state->close);

  // A tap beside the fields puts the keyboard away. It also keeps the page's state alive for
  // as long as the page exists.
  auto catcher = eng::newRect(view.get(), static_cast<float>(app.screenMiddleX),
                              static_cast<float>(app.screenMiddleY), static_cast<float>(app.screenWidth + 400),
                              static_cast<float>(app.screenHeight + 400));
  catcher->setFillColor(1, 1, 1, 1);
  catcher->alpha = 0.01f;
  // The only strong capture of the State. Without it the State would be gone when show returns,
  // and every weak callback on the page would do nothing.
  catcher->addEventListener("touch", [state](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Ended) hideKeyboard(*state);
    return true;
  });
  screens::addExitButton(app, *view, [weak] {
    if (auto st = weak.lock()) st->close();
  }, kExitName);
  // Comes last because it needs the view set in the State. The catcher and the exit button are
  // made once and survive each rebuild, since build replaces only the content group.
  build(state);
  return view;
}

}  // namespace lumora::account
