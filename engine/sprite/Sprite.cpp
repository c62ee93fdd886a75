/*
 * Plays frame sequences by deriving the position from a time anchor instead of adding up steps, so
 * uneven update intervals cause no drift. SpriteSystem::update() hands the time to each live
 * sprite's advance(), which chooses between waiting, resuming and running; step() then moves the
 * index, counts passes and sends events. The image's region and size are derived from current_ and
 * index_, so code that changes either calls show() afterwards. Playing and waiting exclude each
 * other, and pausedInto_ carries the part of a frame already spent across both kinds of stop.
 */
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/display/Group.h"

namespace eng {

namespace {
constexpr double kDefaultFrameMs = 1000.0 / 30.0;
}

// The Image base is initialised before the members, so it reads the path before sheet_ takes the
// pointer. A null sheet becomes an empty one and an empty list gets a default sequence, so sheet_
// is never null and sequences_[current_] always exists.
Sprite::Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences)
    : Image(sheet ? sheet->imagePath() : std::string(), 0, 0),
      sheet_(sheet ? std::move(sheet) : std::make_shared<const ImageSheet>("", nullptr)),
      sequences_(std::move(sequences)) {
  const int frames = sheet_->frameCount();
  if (sequences_.empty()) {
    // No sequences given: one over the whole sheet at the engine's frame rate.
    SpriteSequence all;
    all.count = std::max(1, frames);
    // A sheet of 15 frames gets 500 ms a pass.
    all.time = all.count * kDefaultFrameMs;
    sequences_.push_back(all);
  }
  if (frames > 0) {
    // Bad frame numbers are only logged, one report a sequence; frameNumber() later turns them
    // into 0 and the sprite shows nothing there.
    for (const auto& seq : sequences_) {
      for (int i = 0; i < seq.length(); ++i) {
        int n = seq.frameAt(i);
        if (n < 1 || n > frames) {
          logLine("sprite on " + sheet_->imagePath() + ": sequence \"" + seq.name + "\" names frame " +
                  std::to_string(n) + " but the sheet has " + std::to_string(frames));
          break;
        }
      }
    }
  }
  show();
}

Sprite::~Sprite() = default;

double Sprite::now() const {
  // While events are sent, the time is the end of the pass, not the update's time, so a listener
  // calling play() or setFrame() anchors exactly there.
  if (inAdvance_) return eventMs_;
  if (auto t = time_.lock()) return t->now();
  // With no time source left, time stands still at the anchor.
  return anchorMs_;
}

double Sprite::frameMs() const {
  const SpriteSequence& seq = sequences_[current_];
  const int len = seq.length();
  // Written as a negated comparison so that a NaN time takes the default as well as zero and
  // negative ones. Otherwise 8 frames in 1000 ms give 125 ms each.
  if (len <= 0 || !(seq.time > 0)) return kDefaultFrameMs;
  return seq.time / len;
}

const std::string& Sprite::sequence() const { return sequences_[current_].name; }

int Sprite::numFrames() const { return sequences_[current_].length(); }

int Sprite::frameNumber() const {
  const SpriteSequence& seq = sequences_[current_];
  if (index_ < 0 || index_ >= seq.length()) return 0;
  int n = seq.frameAt(index_);
  return n >= 1 && n <= sheet_->frameCount() ? n : 0;
}

void Sprite::show() {
  const int n = frameNumber();
  auto region = n ? sheet_->region(n) : std::nullopt;
  setRegion(region);
  if (region) {
    width_ = region->trimmed ? region->fullWidth : region->width;
    height_ = region->trimmed ? region->fullHeight : region->height;
  } else {
    width_ = height_ = 0;  // nothing to show
  }
}

void Sprite::anchor(double t) {
  // The two fields form one reference point and must change together: frame i starts at anchorMs_
  // + (i - anchorIndex_) * frameMs().
  anchorMs_ = t;
  anchorIndex_ = index_;
}

void Sprite::play() {
  if (playing_ || waiting_) return;
  const SpriteSequence& seq = sequences_[current_];
  const int len = seq.length();
  if (len <= 0) return;
  // passes_ stays at loopCount after the last pass, which is how a finished sequence is told from
  // a paused one.
  if (seq.loopCount > 0 && passes_ >= seq.loopCount) {
    // Played to its end: start over.
    passes_ = 0;
    index_ = 0;
    pausedInto_ = 0;
    show();
  }
  playing_ = true;
  // Puts the frame's start in the past by the time already spent: paused 40 ms into a 100 ms frame
  // and resumed at 5000, it is anchored at 4960 and changes at 5060.
  anchor(now() - pausedInto_);
  pausedInto_ = 0;
}

void Sprite::pause() {
  if (waiting_) {
    // Already held where it was: it simply no longer goes on when shown.
    waiting_ = false;
    return;
  }
  if (!playing_) return;
  pauseAt(now());
}

void Sprite::pauseAt(double t) {
  const double fd = frameMs();
  const double frameStart = anchorMs_ + (index_ - anchorIndex_) * fd;
  // Kept just below a whole frame, because index_ may lag behind t between updates and resuming
  // must not skip the held frame. With 100 ms frames anchored at 0 and index 2, t = 250 gives 50.
  pausedInto_ = std::clamp(t - frameStart, 0.0, fd * 0.999);
  playing_ = false;
}

void Sprite::setSequence(std::string_view name) {
  for (std::size_t i = 0; i < sequences_.size(); ++i) {
    // The first of several equal names wins. Naming the current sequence also rewinds and stops
    // it.
    if (sequences_[i].name == name) {
      current_ = i;
      index_ = 0;
      passes_ = 0;
      playing_ = false;
      waiting_ = false;
      pausedInto_ = 0;
      show();
      return;
    }
  }
  logLine("sprite on " + sheet_->imagePath() + ": no sequence named \"" + std::string(name) + "\"");
}

void Sprite::setFrame(int n) {
  const int len = sequences_[current_].length();
  if (len <= 0) return;
  // Numbers outside the sequence go to its nearest end; passes_ is kept, so the current pass
  // merely continues from another place.
  index_ = std::clamp(n, 1, len) - 1;
  pausedInto_ = 0;
  if (playing_) anchor(now());
  show();
}

ListenerId Sprite::addSpriteListener(SpriteListener fn) {
  ListenerId id = nextListener_++;
  // Held by shared pointer so that the copied list in emit() keeps a function alive even if it
  // removes itself while running.
  listeners_.push_back({id, std::make_shared<SpriteListener>(std::move(fn))});
  return id;
}

void Sprite::removeSpriteListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Sprite::emit(const char* phase) {
  if (listeners_.empty()) return;
  // Copied first, since a listener may switch sequence and later listeners must still get the name
  // the event belongs to.
  const std::string seqName = sequences_[current_].name;
  // A copy: listeners may add or remove listeners while being called.
  auto listeners = listeners_;
  for (const auto& l : listeners) {
    SpriteEvent ev{phase, seqName, this};
    try {
      (*l.fn)(ev);
    } catch (const std::exception& e) {
      logLine(std::string("sprite ") + phase + " listener failed: " + e.what());
    } catch (...) {
      logLine(std::string("sprite ") + phase + " listener failed");
    }
  }
}

void Sprite::advance(double nowMs) {
  // A listener may cause another update from inside step(); this turns the nested call away.
  if (inAdvance_) return;
  if (!isShown()) {
    if (!playing_) return;
    // Up to the moment it was found hidden, then held there.
    step(nowMs);
    // Checked again because step() may have reached the end, or a listener may have paused the
    // sprite.
    if (playing_) {
      pauseAt(nowMs);
      waiting_ = true;
    }
    return;
  }
  if (waiting_) {
    // Shown again: on from where it waited.
    waiting_ = false;
    playing_ = true;
    anchor(nowMs - pausedInto_);
    pausedInto_ = 0;
  }
  step(nowMs);
}

void Sprite::step(double nowMs) {
  if (!playing_ || inAdvance_) return;
  // Listeners may drop the last owner of this sprite; keep it alive until we are done.
  auto keep = weak_from_this().lock();
  inAdvance_ = true;
  // A listener that removes the sprite from the display tree stops it there.
  for (long guard = 0; playing_ && !isRemoved(); ++guard) {
    const SpriteSequence& seq = sequences_[current_];
    const int len = seq.length();
    if (len <= 0) break;
    const double fd = frameMs();
    const double passEnd = anchorMs_ + (len - anchorIndex_) * fd;
    // The small tolerance lets a pass end despite rounding in the sum. The guard limits how many
    // passes one call catches up after a very long gap or with tiny frame times.
    if (nowMs < passEnd - 1e-6 || guard > 1000000) {
      const double steps = std::floor((nowMs - anchorMs_) / fd + 1e-9);
      // The step count is limited before the cast because a huge double does not fit an int.
      index_ = std::clamp(anchorIndex_ + static_cast<int>(std::max(0.0, std::min(steps, 1e9))), 0, len - 1);
      show();
      break;
    }
    // A pass ended at passEnd: either the sequence is over or the next pass begins.
    ++passes_;
    // Set before emit(), since now() answers with it during the listeners' calls.
    eventMs_ = passEnd;
    if (seq.loopCount > 0 && passes_ >= seq.loopCount) {
      index_ = len - 1;
      playing_ = false;
      show();
      emit("ended");
      break;
    }
    index_ = 0;
    // Anchored at the pass end rather than nowMs, so the excess carries over: a 1000 ms pass
    // updated at 1030 is 30 ms into the next. The state is complete before the event goes out, and
    // the loop then rereads whatever listeners changed.
    anchor(passEnd);
    show();
    emit("loop");
  }
  inAdvance_ = false;
}

SpriteSystem::SpriteSystem(const Clock* clock) : time_(std::make_shared<Sprite::TimeSource>()) {
  time_->clock = clock;
  if (clock) time_->lastUpdateMs = clock->nowMs();
}

void SpriteSystem::add(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite) return;
  sprite->attach(time_);
  sprites_.push_back(sprite);
}

std::size_t SpriteSystem::size() const {
  return static_cast<std::size_t>(
      std::count_if(sprites_.begin(), sprites_.end(), [](const auto& w) { return !w.expired(); }));
}

void SpriteSystem::update(double nowMs) {
  time_->lastUpdateMs = nowMs;
  // Sprites made by listeners during the update join at the end and start next time.
  const std::size_t n = sprites_.size();
  // Walked by index because listeners may add sprites and move the vector's storage; expired
  // entries are erased only after the walk.
  for (std::size_t i = 0; i < n && i < sprites_.size(); ++i) {
    auto sprite = sprites_[i].lock();
    if (sprite) sprite->advance(nowMs);
  }
  std::erase_if(sprites_, [](const auto& w) { return w.expired(); });
}

std::shared_ptr<Sprite> newSprite(SpriteSystem& system, Group* parent,
                                  std::shared_ptr<const ImageSheet> sheet,
                                  std::vector<SpriteSequence> sequences) {
  auto sprite = std::make_shared<Sprite>(std::move(sheet), std::move(sequences));
  system.add(sprite);
  // Without a parent the returned pointer is the only owner made here, as the system holds the
  // sprite weakly.
  if (parent) parent->insert(sprite);
  return sprite;
}

}  // namespace eng
