#pragma once
// Getting a screen's pictures ready before it shows.
//
// The first time an image is drawn, the renderer decodes it (or paints its stand-in) and makes
// its texture, inside that frame; a whole new screen doing so at once stalls one frame for a
// long time. The preparer does that work ahead of the first draw: it walks a display tree the
// way the renderer draws it, collects the images it would draw, decodes them on a worker
// thread (through loadImage, so the results land in the shared image cache) and makes their
// textures on the event thread a few at a time, within a time budget per frame.
//
// Who waits for it: the scene manager starts a scene's visible change once the scene's
// pictures are ready (or a time cap has passed), and a new overlay (a new child of a watched
// layer: the overlay layer, and the view of the scene on show) is held back from drawing until
// its pictures are ready. A held object still takes touches, as it would when it was drawn.
//
// Spread mode is for the real clock (a window). Synchronous mode does everything inside
// begin(), so nothing ever waits a frame; the headless driver installs no preparer at all and
// draws exactly as before.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/display/DrawContext.h"

namespace eng {

class DisplayObject;
class Group;

// Where prepared pictures go: the renderer, or a test's stand-in for it.
class TextureSink {
 public:
  virtual ~TextureSink() = default;
  // Device pixels per canvas unit the images are drawn at (picks "@2x" and sizes stand-ins).
  virtual float contentScale() const = 0;
  // True when drawing `source` would find its texture made.
  virtual bool hasImageTexture(const ImageSource& source) const = 0;
  // Makes the texture of `source` from its loaded picture (no decoding here).
  virtual void makeImageTexture(const ImageSource& source, const LoadedImage& image) = 0;
};

// The images that drawing `root` samples, each once, in drawing order. Hidden objects and
// objects at alpha 0 below the root are left out (they draw nothing); the root's own
// visibility and alpha are ignored (a view about to fade in is prepared while at alpha 0).
std::vector<ImageSource> imagesDrawnBy(const DisplayObject& root);

struct PreparerOptions {
  bool spread = true;         // false: all the work inside begin()
  double frameBudgetMs = 8;   // texture making per frame (at least one texture a frame)
  double capMs = 1500;        // what is waited for shows after this even when not all is ready
};

class Preparer {
 public:
  using Ticket = std::uint64_t;

  // wallMs: the real clock in ms (the budget and the cap); the steady clock when empty.
  explicit Preparer(TextureSink& sink, PreparerOptions options = {}, std::function<double()> wallMs = {});
  ~Preparer();  // stops the worker; pictures still being decoded are dropped
  Preparer(const Preparer&) = delete;
  Preparer& operator=(const Preparer&) = delete;

  const PreparerOptions& options() const { return options_; }

  // Starts preparing what `root` draws now. Synchronous mode: done before it returns.
  Ticket begin(const DisplayObject& root);
  // True once every picture of the ticket has its texture, once its cap has passed, or for a
  // ticket that is not (or no longer) known.
  bool isReady(Ticket ticket) const;
  // Forgets a ticket: its pictures still decoding are not made into textures for it.
  void release(Ticket ticket);

  // Keeps `object` from drawing until its pictures are ready (nothing happens when they are).
  void holdUntilReady(const std::shared_ptr<DisplayObject>& object);
  // Children added to `layer` from now on are held until their pictures are ready (until
  // unwatch; a layer that is gone is forgotten).
  void watch(const std::shared_ptr<Group>& layer);
  void unwatch(const Group* layer);

  // Once a frame, before drawing: holds new children of the watched layers, makes textures of
  // decoded pictures within the frame's budget, lets go of held objects whose tickets are ready.
  void update();
  // Holds the watched layers' new children (update() does this too).
  void holdNewChildren();

  // Tickets not yet ready, and pictures queued or decoded but without a texture yet.
  std::size_t pendingTickets() const;
  std::size_t pendingImages() const;

 private:
  struct Decoded {
    Ticket ticket;
    ImageSource source;
    LoadedImage image;
  };
  struct Job {
    Ticket ticket;
    ImageSource source;
    float contentScale;
  };
  struct TicketState {
    std::size_t outstanding = 0;
    double startMs = 0;
  };
  struct Held {
    std::weak_ptr<DisplayObject> object;
    Ticket ticket;
  };
  struct Watched {
    std::weak_ptr<Group> layer;
    // By owner, so a known child is found without locking it and a new object at a freed
    // address is never taken for a known one.
    std::set<std::weak_ptr<DisplayObject>, std::owner_less<>> known;
  };

  double now() const;
  void workerLoop();
  void finishOne(const Decoded& d);

  TextureSink& sink_;
  PreparerOptions options_;
  std::function<double()> wallMs_;
  Ticket nextTicket_ = 1;
  std::map<Ticket, TicketState> tickets_;
  std::deque<Decoded> toMake_;  // decoded, textures not made yet (event thread only)
  std::vector<Held> held_;
  std::vector<Watched> watched_;

  // Shared with the worker.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::deque<Decoded> decoded_;
  std::size_t decoding_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace eng
