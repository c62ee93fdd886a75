/*
 * Draws alerts, an activity indicator and text fields in one group on the engine's overlay layer,
 * and routes typed text to the field that holds the keyboard. SDL events are only queued when they
 * arrive; the frame hook later drains the queue into the focused field. An answered alert leaves
 * the active list at once, but its group stays on screen until the next frame hook. Callbacks may
 * open alerts or move the focus, so state is updated before they run and looked up again
 * afterwards.
 */
#include "engine/native/NativeUi.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"

namespace eng {

namespace {

const Color kCover(0, 0, 0, 0.4f);
const Color kPanel(0.97f, 0.97f, 0.98f, 1);
const Color kButton(0.9f, 0.92f, 0.96f, 1);
const Color kButtonPressed(0.75f, 0.8f, 0.9f, 1);
const Color kButtonText(0.05f, 0.35f, 0.85f, 1);

constexpr float kPanelWidth = 560;
constexpr float kButtonHeight = 64;
constexpr float kGap = 18;

// A full-canvas (and then some) rectangle that swallows every touch and tap.
std::shared_ptr<Rect> newCover(Group* parent, float cw, float ch, const Color& color) {
  // Centred at three times the canvas size, it also covers margins outside the canvas: for a width
  // of 600 it spans -600 to 1200.
  auto cover = newRect(parent, cw / 2, ch / 2, cw * 3, ch * 3);
  cover->setFillColor(color);
  auto swallow = [](TouchEvent&) { return true; };
  cover->addEventListener("touch", swallow);
  cover->addEventListener("tap", swallow);
  return cover;
}

}  // namespace

NativeUi::NativeUi(Engine& engine) : engine_(engine) {
  layer_ = newGroup(&engine_.overlayLayer());
  layer_->name = "nativeLayer";
  keyListener_ = engine_.input().addKeyListener([this](KeyEvent& e) { return onKey(e); });
  hook_ = engine_.addFrameHook(FramePhase::EnterFrame, [this](double now) { frame(now); });
  // Headless runs install no SDL watch; text then arrives through the inject methods.
  if (!engine_.isHeadless()) {
    SDL_AddEventWatch(&NativeUi::sdlWatch, this);
    sdlWatchInstalled_ = true;
  }
}

// Creates the service on first use, so callers work even when it was not installed beforehand.
NativeUi& NativeUi::of(Engine& engine) {
  if (auto* n = engine.findService<NativeUi>()) return *n;
  return engine.emplaceService<NativeUi>(engine);
}

NativeUi::~NativeUi() {
  // The watch, the hook and the key listener all hold a raw pointer to this object, so each must
  // be unregistered before it goes away.
  if (sdlWatchInstalled_) SDL_DelEventWatch(&NativeUi::sdlWatch, this);
  startTextInput(false);
  engine_.removeFrameHook(hook_);
  engine_.input().removeListener(keyListener_);
  if (layer_) layer_->removeSelf();
}

// ---------------------------------------------------------------- alerts

std::shared_ptr<Group> NativeUi::buildAlert(AlertId id, const std::string& title, const std::string& message,
                                            const std::vector<std::string>& buttons) {
  // Texts and labels are created and measured before the panel, because its height and the button
  // arrangement depend on their sizes.
  float cw = engine_.contentWidth(), ch = engine_.contentHeight();
  auto group = newGroup(layer_.get());
  group->name = "nativeAlert";
  newCover(group.get(), cw, ch, kCover);

  // A canvas 640 wide gives a 560 panel and 500 inside; one 480 wide gives 440 and 380.
  float panelW = std::min(kPanelWidth, cw - 40);
  float inner = panelW - 2 * 30;

  TextOptions to;
  to.text = title;
  to.fontSize = 32;
  to.width = inner;
  to.align = TextAlign::Center;
  auto titleText = newText(to);
  titleText->setFillColor(Color(0.05f, 0.05f, 0.08f, 1));
  titleText->name = "alertTitle";

  TextOptions mo;
  mo.text = message;
  mo.fontSize = 24;
  mo.width = inner;
  mo.align = TextAlign::Center;
  auto messageText = newText(mo);
  messageText->setFillColor(Color(0.2f, 0.2f, 0.25f, 1));
  messageText->name = "alertMessage";

  // Buttons side by side when they fit (two at most), else one under the other.
  std::vector<std::shared_ptr<Text>> labels;
  float widest = 0;
  for (const auto& b : buttons) {
    TextOptions bo;
    bo.text = b;
    bo.fontSize = 26;
    auto label = newText(bo);
    label->setFillColor(kButtonText);
    widest = std::max(widest, label->width());
    labels.push_back(label);
  }
  std::size_t n = labels.size();
  // With 500 inside, each of two buttons gets (500 - 18) / 2 = 241, so labels up to 201 wide stay
  // in a row after 40 of padding. A single button always counts as a row.
  bool row = n <= 2 && (n == 1 || widest + 40 <= (inner - kGap) / 2);
  // Three stacked buttons take 3 * 64 + 2 * 10 = 212.
  float buttonsH = row ? kButtonHeight : n * kButtonHeight + (n - 1) * 10.f;

  float titleH = title.empty() ? 0 : titleText->height();
  float messageH = message.empty() ? 0 : messageText->height();
  // A title 40 high, a message 60 high and one button row give 30 + 40 + 12 + 60 + 28 + 64 + 24 =
  // 258. An empty text adds neither height nor the 12 between the two.
  float panelH = 30 + titleH + (titleH > 0 && messageH > 0 ? 12 : 0) + messageH + 28 + buttonsH + 24;
  float cx = cw / 2, top = ch / 2 - panelH / 2;

  auto panel = newRoundedRect(group.get(), cx, ch / 2, panelW, panelH, 18);
  panel->setFillColor(kPanel);
  panel->setStrokeColor(Color(0.7f, 0.7f, 0.75f, 1));
  panel->strokeWidth = 1;
  // Touches on the panel go nowhere else.
  panel->addEventListener("touch", [](TouchEvent&) { return true; });

  // The cursor walks down through the same spacings that were summed into panelH, so change both
  // together.
  float yCursor = top + 30;
  if (titleH > 0) {
    group->insert(titleText);
    titleText->x = cx;
    titleText->y = yCursor + titleH / 2;
    yCursor += titleH + (messageH > 0 ? 12 : 0);
  }
  if (messageH > 0) {
    group->insert(messageText);
    messageText->x = cx;
    messageText->y = yCursor + messageH / 2;
    yCursor += messageH;
  }
  yCursor += 28;

  for (std::size_t i = 0; i < n; ++i) {
    float bw = row ? (n == 1 ? inner : (inner - kGap) / 2) : inner;
    // For two buttons with 500 inside, the centres fall at cx - 129.5 and cx + 129.5, which leaves
    // the gap of 18 between them.
    float bx = row ? (n == 1 ? cx : cx - inner / 2 + bw / 2 + i * (bw + kGap)) : cx;
    float by = row ? yCursor + kButtonHeight / 2 : yCursor + kButtonHeight / 2 + i * (kButtonHeight + 10);
    auto button = newGroup(group.get());
    button->name = "alertButton" + std::to_string(i + 1);
    auto face = newRoundedRect(button.get(), bx, by, bw, kButtonHeight, 12);
    face->setFillColor(kButton);
    button->insert(labels[i]);
    labels[i]->x = bx;
    labels[i]->y = by;
    labels[i]->name = "alertButtonLabel";
    // Button numbers start at 1; 0 is what a cancelled alert reports.
    int index = static_cast<int>(i) + 1;
    std::weak_ptr<RoundedRect> weakFace = face;
    // Pressed look while the finger is on the button; the choice counts when it lifts there.
    button->addEventListener("touch", [this, id, index, weakFace](TouchEvent& e) {
      auto f = weakFace.lock();
      if (!f) return true;
      // The touch is tested against the face itself, because a focused touch can be anywhere on
      // the canvas.
      Vec2 p = f->contentToLocal(e.x, e.y);
      bool inside = f->containsLocal(p.x, p.y);
      switch (e.phase) {
        case TouchPhase::Began:
          // Focus ties this touch to the button, so sliding off still arrives here, clears the
          // pressed look and makes a release outside choose nothing.
          engine_.input().setFocus(e.target, e.id);
          f->setFillColor(kButtonPressed);
          break;
        case TouchPhase::Moved:
          f->setFillColor(inside ? kButtonPressed : kButton);
          break;
        case TouchPhase::Ended:
          // Focus is given up before finishAlert, whose callback may open another alert.
          engine_.input().setFocus(nullptr, e.id);
          f->setFillColor(kButton);
          if (inside) finishAlert(id, AlertEvent{AlertEvent::Action::Clicked, index});
          break;
        case TouchPhase::Cancelled:
          engine_.input().setFocus(nullptr, e.id);
          f->setFillColor(kButton);
          break;
      }
      return true;
    });
  }
  return group;
}

AlertId NativeUi::showAlert(const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons, AlertCallback callback) {
  std::vector<std::string> names = buttons.empty() ? std::vector<std::string>{"OK"} : buttons;
  AlertId id = nextAlert_++;
  auto group = buildAlert(id, title, message, names);
  // The button count is kept for the range check in pressAlertButton.
  alerts_.push_back(Alert{id, group, std::move(callback), static_cast<int>(names.size())});
  layer_->toFront();
  return id;
}

void NativeUi::finishAlert(AlertId id, AlertEvent event) {
  auto it = std::find_if(alerts_.begin(), alerts_.end(), [&](const Alert& a) { return a.id == id; });
  if (it == alerts_.end()) return;
  // The alert is moved out and erased before its callback runs. The callback may show or cancel
  // alerts, which would invalidate the iterator, and a second finish for the same id finds
  // nothing, so the callback runs at most once.
  Alert alert = std::move(*it);
  alerts_.erase(it);
  // The group stays (covering the screen) until this frame's input is done, so the tap of the
  // touch that pressed the button does not reach what lies below; it goes at the frame hook.
  if (alert.group) {
    alert.group->name = "nativeAlertClosing";
    closing_.push_back(alert.group);
  }
  if (!alert.callback) return;
  try {
    alert.callback(event);
  } catch (const std::exception& e) {
    logLine(std::string("alert callback failed: ") + e.what());
  }
}

bool NativeUi::cancelAlert(AlertId id) {
  // An alert that is already closing has left the list, so cancelling it again returns false.
  if (!alertGroup(id)) return false;
  finishAlert(id, AlertEvent{AlertEvent::Action::Cancelled, 0});
  return true;
}

bool NativeUi::pressAlertButton(AlertId id, int index) {
  auto it = std::find_if(alerts_.begin(), alerts_.end(), [&](const Alert& a) { return a.id == id; });
  if (it == alerts_.end() || index < 1 || index > it->buttons) return false;
  finishAlert(id, AlertEvent{AlertEvent::Action::Clicked, index});
  return true;
}

std::shared_ptr<Group> NativeUi::alertGroup(AlertId id) const {
  for (const auto& a : alerts_) {
    if (a.id == id) return a.group;
  }
  return nullptr;
}

bool NativeUi::onKey(KeyEvent& event) {
  if (event.keyName != "back") return false;
  if (event.phase == KeyPhase::Up) {
    // The release of a back key that closed an alert is ours too.
    bool swallow = swallowBackUp_ || !alerts_.empty();
    swallowBackUp_ = false;
    return swallow;
  }
  if (alerts_.empty()) return false;
  // Cancelling may empty the list, so this flag is what makes the following release ours. With one
  // alert open, the press closes it, the release is swallowed, and the next press goes through to
  // the app.
  swallowBackUp_ = true;
  // Only the newest alert closes; each further press takes the one before it.
  cancelAlert(alerts_.back().id);
  return true;
}

// ---------------------------------------------------------------- activity indicator

void NativeUi::setActivityIndicator(bool shown, bool holdsTouches) {
  // Nothing happens when the state already matches, so a different holdsTouches takes effect only
  // after hiding the indicator first.
  if (shown == (indicator_ != nullptr)) return;
  if (!shown) {
    indicator_->removeSelf();
    indicator_.reset();
    return;
  }
  float cw = engine_.contentWidth(), ch = engine_.contentHeight();
  indicator_ = newGroup(layer_.get());
  indicator_->name = "activityIndicator";
  // Nearly clear: the screen stays readable, but touches are held off while it spins.
  if (holdsTouches) newCover(indicator_.get(), cw, ch, Color(0, 0, 0, 0.01f));
  auto panel = newRoundedRect(indicator_.get(), cw / 2, ch / 2, 120, 120, 20);
  panel->setFillColor(Color(0.1f, 0.1f, 0.12f, 0.75f));
  auto spinner = newGroup(indicator_.get());
  spinner->name = "activitySpinner";
  spinner->x = cw / 2;
  spinner->y = ch / 2;
  for (int i = 0; i < 12; ++i) {
    auto spoke = newRoundedRect(spinner.get(), 0, -30, 8, 22, 4);
    spoke->setFillColor(Color(1, 1, 1, 1));
    // Opacity climbs from 0.25 on the first spoke to 1 on the last, which gives the ring a fading
    // tail.
    spoke->alpha = 0.25f + 0.75f * (i / 11.f);
    // Turn each spoke about the spinner's centre.
    double a = i * 30.0 * 3.14159265358979323846 / 180.0;
    // Spoke 3 is at 90 degrees: x = 30, y = 0 and a quarter turn, so it points outward to the
    // right.
    spoke->x = static_cast<float>(30 * std::sin(a));
    spoke->y = static_cast<float>(-30 * std::cos(a));
    spoke->rotation = i * 30.f;
  }
  // Alerts stay above the indicator.
  for (auto& a : alerts_) a.group->toFront();
}

// ---------------------------------------------------------------- text fields

std::shared_ptr<TextField> NativeUi::newTextField(float x, float y, float w, float h, Group* parent) {
  auto field = std::make_shared<TextField>(*this, w, h);
  field->init();
  field->x = x;
  field->y = y;
  (parent ? parent : layer_.get())->insert(field);
  // Alerts stay above fields made in the native layer.
  if (!parent) {
    for (auto& a : alerts_) a.group->toFront();
  }
  return field;
}

TextField* NativeUi::keyboardFocus() const {
  auto f = focus_.lock();
  // A removed field may still be alive through other references, so being alive is not enough to
  // hold the keyboard. The raw pointer does not keep the field alive; callers that run listeners
  // must hold their own reference.
  return f && !f->isRemoved() ? f.get() : nullptr;
}

void NativeUi::setKeyboardFocus(TextField* field) {
  if (field && field->isRemoved()) field = nullptr;
  // Holding the old field here keeps it alive through the listeners that run below.
  std::shared_ptr<TextField> old = focus_.lock();
  if (old.get() == field) return;
  std::shared_ptr<TextField> next = field ? std::static_pointer_cast<TextField>(field->shared_from_this()) : nullptr;
  // The new state is in place before any listener runs, so a listener may move the focus again.
  focus_ = next;
  startTextInput(next != nullptr);
  if (old && !old->isRemoved()) old->focusChanged(false);
  // The old field's listener may have moved the focus elsewhere; then next is not told it gained a
  // keyboard it no longer has.
  if (next && focus_.lock() == next) next->focusChanged(true);
}

void NativeUi::startTextInput(bool on) {
  if (on == textInputOn_) return;
  // The flag changes even when SDL video is not running, so the focus logic behaves alike with and
  // without a window.
  textInputOn_ = on;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void NativeUi::injectText(const std::string& text) {
  // The lock is needed because SDL may call an event watch from another thread than the one that
  // drains the queue.
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.push_back({TextInputItem::Text, text});
}

void NativeUi::injectEditing(const std::string& composition) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.push_back({TextInputItem::Editing, composition});
}

void NativeUi::injectKey(TextKey key) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.push_back({TextInputItem::Key, {}, key});
}

std::string NativeUi::clipboardText() {
  if (hasClipboardOverride_) return clipboardOverride_;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return {};
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL allocated this text, so it must be released with SDL_free, after the copy is made.
  SDL_free(text);
  return out;
}

void NativeUi::processTextInput() {
  std::deque<TextInputItem> items;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Swapping keeps the lock short and lets a listener inject more input without deadlocking on
    // the mutex; such items wait for the next drain.
    items.swap(queue_);
  }
  for (auto& item : items) {
    // Each step may move the focus (a listener hides the keyboard): look it up every time.
    TextField* field = keyboardFocus();
    // Input that finds no focused field is dropped, not saved for a later one.
    if (!field) continue;
    // A listener may release the last other reference to the field while it is being used.
    auto keep = field->shared_from_this();
    switch (item.kind) {
      case TextInputItem::Text:
        // Committed text takes the place of what was being composed, so the composition is cleared
        // first.
        field->setComposition({});
        field->typeText(item.text);
        break;
      case TextInputItem::Editing:
        field->setComposition(item.text);
        break;
      case TextInputItem::Key:
        if (item.key == TextKey::Backspace) {
          // While an input method composes, Backspace belongs to it.
          if (field->composition().empty()) field->backspace();
        } else if (item.key == TextKey::Enter) {
          if (field->composition().empty()) field->submit();
        } else {
          field->typeText(clipboardText());
        }
        break;
    }
  }
}

int NativeUi::sdlWatch(void* self, SDL_Event* event) {
  auto* ui = static_cast<NativeUi*>(self);
  switch (event->type) {
    case SDL_TEXTINPUT:
      // The text is copied into the queue, since the event's buffer is valid only during this
      // call.
      ui->injectText(event->text.text);
      break;
    case SDL_TEXTEDITING:
      ui->injectEditing(event->edit.text);
      break;
    // Enter and Ctrl+V ignore key repeat, so holding them submits or pastes once.
    case SDL_KEYDOWN: {
      SDL_Keycode k = event->key.keysym.sym;
      if (k == SDLK_BACKSPACE) {
        ui->injectKey(TextKey::Backspace);  // held down, it repeats
      } else if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && !event->key.repeat) {
        ui->injectKey(TextKey::Enter);
      } else if (k == SDLK_v && (event->key.keysym.mod & KMOD_CTRL) && !event->key.repeat) {
        ui->injectKey(TextKey::Paste);
      }
      break;
    }
    default:
      break;
  }
  // SDL ignores a watch's return value, so the event still reaches the normal event loop.
  return 0;
}

// ---------------------------------------------------------------- per frame

void NativeUi::frame(double nowMs) {
  for (auto& g : closing_) g->removeSelf();
  closing_.clear();
  // A field that was removed loses the keyboard quietly; its form is gone.
  if (auto f = focus_.lock(); f && f->isRemoved()) {
    // The focus is cleared directly, not through setKeyboardFocus, so no listener hears of it.
    focus_.reset();
    startTextInput(false);
  } else if (!f && textInputOn_) {
    // The field was destroyed outright, leaving the weak pointer empty while text input is still
    // on.
    startTextInput(false);
  }
  processTextInput();
  // Looked up afresh, because the input just processed may have moved the focus.
  if (TextField* f = keyboardFocus()) f->tick(nowMs);
  if (indicator_) {
    // The angle follows the clock, not a frame count, so speed does not depend on the frame rate:
    // 250 ms gives step 3 and 90 degrees, 1000 ms gives step 12, which wraps to 0.
    if (auto spinner = indicator_->findByName("activitySpinner")) {
      // One spoke further every 1/12 s.
      spinner->rotation = static_cast<float>(std::fmod(std::floor(nowMs / 83.0) * 30.0, 360.0));
    }
  }
  // Nothing the app adds to the overlay layer goes above the native layer.
  Group& overlay = engine_.overlayLayer();
  // Checking the last child first avoids reordering the layer on frames where it is already on
  // top.
  if (overlay.numChildren() > 0 && overlay.child(overlay.numChildren() - 1) != layer_) layer_->toFront();
}

}  // namespace eng
