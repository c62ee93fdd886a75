#pragma once
// Sprites: an Image that shows one frame of an image sheet at a time and plays named
// sequences of frames on the engine clock.
//
// A sequence names its frames either as a first frame and a count of consecutive frames or as
// a list of frame numbers (sheet frame numbers, from 1); `time` is one pass through them in
// milliseconds, the frames evenly spaced; `loopCount` is the number of passes (0: for ever).
// A sprite starts on the first frame of its first sequence, not playing. Each completed pass
// that is followed by another sends a "loop" event; the end of the last pass stops the sprite
// on the sequence's last frame and sends "ended". Listeners may change the sprite (setFrame,
// setSequence, pause, play); timing stays exact, counted from the moment the pass ended.
//
// A sprite shows its current frame at the frame's full size (a trimmed frame at its
// sourceWidth x sourceHeight with its rectangle placed inside; see Image).
//
// A playing sprite that is not shown (it or a parent hidden, or off the stage: a hidden
// scene's) waits: its frame stays and no events come until it shows again, and then it goes
// on from where it was, as if the hidden time had not passed. It still counts as playing.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/display/Image.h"
#include "engine/sprite/ImageSheet.h"

namespace eng {

class SpriteSystem;

enum class LoopDirection { Forward };

struct SpriteSequence {
  std::string name;
  int start = 1;            // first frame number ...
  int count = 1;            // ... and how many consecutive frames from there
  std::vector<int> frames;  // or the frame numbers in order (used when not empty)
  double time = 1000;       // milliseconds for one pass
  int loopCount = 0;        // passes; 0 loops for ever
  LoopDirection loopDirection = LoopDirection::Forward;

  int length() const { return frames.empty() ? count : static_cast<int>(frames.size()); }
  // The sheet frame number at a 0-based position within the sequence.
  int frameAt(int index) const { return frames.empty() ? start + index : frames[index]; }
};

struct SpriteEvent {
  std::string phase;     // "loop" or "ended"
  std::string sequence;  // the sequence that looped or ended
  class Sprite* target = nullptr;
};
using SpriteListener = std::function<void(SpriteEvent&)>;

class Sprite : public Image {
 public:
  Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences);
  ~Sprite() override;
  const char* typeName() const override { return "sprite"; }

  void play();
  void pause();
  // Switches to a sequence by name and shows its first frame, paused; play() starts it.
  // An unknown name is logged and changes nothing.
  void setSequence(std::string_view name);
  // Shows frame n (1-based) of the current sequence; playing continues from there.
  void setFrame(int n);

  const std::string& sequence() const;
  int frame() const { return index_ + 1; }  // position in the current sequence, from 1
  int numFrames() const;                    // frames in the current sequence
  int frameNumber() const;                  // the sheet frame shown (0 when there is none)
  bool isPlaying() const { return playing_ || waiting_; }
  // True while a playing sprite waits for being shown again.
  bool isWaiting() const { return waiting_; }
  const ImageSheet& sheet() const { return *sheet_; }
  const std::vector<SpriteSequence>& sequences() const { return sequences_; }

  ListenerId addSpriteListener(SpriteListener fn);
  void removeSpriteListener(ListenerId id);

  // Moves the animation on to the time nowMs (the sprite system calls it every frame); a
  // sprite that is not shown waits instead.
  void advance(double nowMs);

  // The time source a sprite reads when it starts or changes frame outside advance(): its
  // system's clock (newSprite and SpriteSystem::add attach it).
  struct TimeSource {
    const Clock* clock = nullptr;  // when set, read directly
    double lastUpdateMs = 0;       // else the time of the last update
    double now() const { return clock ? clock->nowMs() : lastUpdateMs; }
  };
  void attach(std::weak_ptr<const TimeSource> time) { time_ = std::move(time); }

 private:
  double now() const;
  double frameMs() const;
  void show();            // region and size of the current frame
  void anchor(double t);  // the current frame starts at time t
  void emit(const char* phase);
  void pauseAt(double t);  // keeps how far into its frame the sprite is at time t
  void step(double nowMs);  // plays on to nowMs: frames, loops and the end

  std::shared_ptr<const ImageSheet> sheet_;
  std::vector<SpriteSequence> sequences_;
  std::size_t current_ = 0;  // index into sequences_
  int index_ = 0;            // 0-based position in the sequence
  int passes_ = 0;           // passes completed since the sequence (re)started
  bool playing_ = false;
  bool waiting_ = false;  // playing, held while not shown (playing_ is false meanwhile)
  double anchorMs_ = 0;  // when the frame at anchorIndex_ began
  int anchorIndex_ = 0;
  double pausedInto_ = 0;  // time already spent in the current frame when paused
  bool inAdvance_ = false;
  double eventMs_ = 0;  // the time of the event being sent, while in advance()
  std::weak_ptr<const TimeSource> time_;
  struct Listener {
    ListenerId id;
    std::shared_ptr<SpriteListener> fn;
  };
  std::vector<Listener> listeners_;
  ListenerId nextListener_ = 1;
};

// Runs the sprites: update(nowMs) once a frame moves every live sprite on. It holds sprites
// weakly, so a sprite that is destroyed simply drops out, and one that is hidden or was
// removed from the display tree waits quietly.
class SpriteSystem {
 public:
  // clock (optional, must outlive the system): read when a sprite starts between updates, so
  // it starts at the exact time; without it, at the time of the last update.
  explicit SpriteSystem(const Clock* clock = nullptr);
  void update(double nowMs);
  void add(const std::shared_ptr<Sprite>& sprite);
  double now() const { return time_->now(); }
  // Sprites still alive (removed ones included until they are destroyed).
  std::size_t size() const;

 private:
  std::shared_ptr<Sprite::TimeSource> time_;
  std::vector<std::weak_ptr<Sprite>> sprites_;
};

// Makes a sprite on a sheet, run by `system`, inserted into `parent` when given.
std::shared_ptr<Sprite> newSprite(SpriteSystem& system, Group* parent,
                                  std::shared_ptr<const ImageSheet> sheet,
                                  std::vector<SpriteSequence> sequences);

}  // namespace eng
