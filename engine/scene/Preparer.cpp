/*
 * Turns a display tree into a list of the pictures it samples, has them decoded on a worker thread
 * and hands the results to the texture sink in small portions. A ticket ties the steps together:
 * begin queues jobs under it, the worker moves them from jobs_ to decoded_, and update makes
 * textures and counts the ticket down. The mutex covers the two queues, decoding_ and stopping_;
 * tickets, held objects and watched layers are used without it, so the public calls belong on one
 * thread. Pictures are not finished in spread mode unless update keeps being called.
 */
#include "engine/scene/Preparer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/display/Group.h"
#include "engine/files/Paths.h"

namespace eng {

namespace {

// A draw context that draws nothing: it notes the images the tree samples.
class ImageCollector : public DrawContext {
 public:
  std::vector<ImageSource> images;

  // The determinant is the area factor, so its root is the mean length scale: scaling by 2 and 8
  // gives 16, hence 4. The absolute value keeps mirrored transforms from yielding NaN.
  float pixelScale() const override { return std::sqrt(std::fabs(transform_.determinant())); }
  void fillTriangles(const Vertex*, std::size_t, BlendMode) override {}
  void drawImageTriangles(const ImageSource& image, const Vertex*, std::size_t, BlendMode) override {
    if (image.path.empty()) return;
    // The size is part of the key, so one path drawn at two sizes is listed twice.
    if (!seen_.emplace(image.path, image.width, image.height).second) return;
    // Kept past the draw: without the drawing object's texture note, which may not outlive it.
    images.push_back(image);
    images.back().slot = nullptr;
  }
  void drawText(std::string_view, const TextStyle&, const Color&, const Bounds&) override {}
  void pushClip(const Bounds&) override {}
  void popClip() override {}
  void drawMaskedGroup(const Group& group) override {
    for (const auto& c : group.children()) {
      std::shared_ptr<DisplayObject> keep = c;
      drawChild(*keep);
    }
    if (group.mask()) drawChild(*group.mask());
  }

 private:
  std::set<std::tuple<std::string, float, float>> seen_;
};

}  // namespace

std::vector<ImageSource> imagesDrawnBy(const DisplayObject& root) {
  ImageCollector collector;
  root.draw(collector);
  // A member is not moved implicitly on return; without the move the vector would be copied.
  return std::move(collector.images);
}

Preparer::Preparer(TextureSink& sink, PreparerOptions options, std::function<double()> wallMs)
    : sink_(sink), options_(options), wallMs_(std::move(wallMs)) {
  if (options_.spread) worker_ = std::thread([this] { workerLoop(); });
}

Preparer::~Preparer() {
  {
    // Setting the flag under the lock keeps it from falling between the worker's check and its
    // sleep, where the wake-up would be lost and join would hang.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  // Whatever is still held draws from now on, ready or not. (Textures already made belong to
  // the sink.)
  for (const Held& h : held_)
    if (auto obj = h.object.lock()) obj->awaitingPictures = false;
}

double Preparer::now() const {
  if (wallMs_) return wallMs_();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void Preparer::workerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Counted under the same lock as the pop, so pendingImages does not miss the picture in
      // hand.
      ++decoding_;
    }
    // The image starts empty and is passed on even when loading throws, so a failed picture still
    // counts down its ticket.
    Decoded d{job.ticket, job.source, {}};
    try {
      d.image = loadImage(job.source.path, job.source.width, job.source.height, job.contentScale);
    } catch (const std::exception& e) {
      logLine("prepare: cannot load " + printableName(job.source.path) + ": " + e.what());
    } catch (...) {
      logLine("prepare: cannot load " + printableName(job.source.path));
    }
    std::lock_guard lock(mutex_);
    --decoding_;
    if (!stopping_) decoded_.push_back(std::move(d));
  }
}

Preparer::Ticket Preparer::begin(const DisplayObject& root) {
  Ticket ticket = nextTicket_++;
  std::vector<ImageSource> wanted;
  for (ImageSource& s : imagesDrawnBy(root))
    if (!sink_.hasImageTexture(s)) wanted.push_back(std::move(s));
  // No entry goes into tickets_, and isReady takes an unknown ticket as ready.
  if (wanted.empty()) return ticket;  // nothing to wait for: ready at once

  // Read here and carried in the job, so the worker does not touch the sink.
  const float cs = sink_.contentScale();
  if (!options_.spread) {
    for (const ImageSource& s : wanted) {
      if (sink_.hasImageTexture(s)) continue;
      sink_.makeImageTexture(s, loadImage(s.path, s.width, s.height, cs));
    }
    return ticket;
  }
  TicketState& st = tickets_[ticket];
  st.outstanding = wanted.size();
  st.startMs = now();
  {
    std::lock_guard lock(mutex_);
    for (ImageSource& s : wanted) jobs_.push_back({ticket, std::move(s), cs});
  }
  wake_.notify_one();
  return ticket;
}

bool Preparer::isReady(Ticket ticket) const {
  auto it = tickets_.find(ticket);
  if (it == tickets_.end()) return true;
  // With the default cap of 1500, a ticket started at 10000 is ready from 11500 on, whatever is
  // outstanding.
  return it->second.outstanding == 0 || now() - it->second.startMs >= options_.capMs;
}

void Preparer::release(Ticket ticket) {
  if (!tickets_.erase(ticket)) return;
  std::lock_guard lock(mutex_);
  // Drops jobs not yet started; one already decoding or decoded is discarded by update, which no
  // longer finds its ticket.
  std::erase_if(jobs_, [ticket](const Job& j) { return j.ticket == ticket; });
}

void Preparer::holdUntilReady(const std::shared_ptr<DisplayObject>& object) {
  if (!object) return;
  Ticket t = begin(*object);
  if (isReady(t)) {
    release(t);
    return;
  }
  object->awaitingPictures = true;
  held_.push_back({object, t});
}

void Preparer::unwatch(const Group* layer) {
  std::erase_if(watched_, [layer](const Watched& w) {
    auto l = w.layer.lock();
    return !l || l.get() == layer;
  });
}

void Preparer::watch(const std::shared_ptr<Group>& layer) {
  if (!layer) return;
  // Watching a layer again replaces its entry, so its present children become the known ones.
  unwatch(layer.get());
  Watched w{layer, {}};
  // What the layer holds already is not new.
  for (const auto& c : layer->children()) w.known.insert(c);
  watched_.push_back(std::move(w));
}

void Preparer::holdNewChildren() {
  for (Watched& w : watched_) {
    auto layer = w.layer.lock();
    if (!layer) continue;
    std::erase_if(w.known, [](const std::weak_ptr<DisplayObject>& k) { return k.expired(); });
    std::vector<std::shared_ptr<DisplayObject>> fresh;
    for (const auto& c : layer->children())
      if (w.known.insert(c).second) fresh.push_back(c);
    // Holding a child draws it through begin, so this waits until the walk over the layer's
    // children is over.
    for (const auto& c : fresh) holdUntilReady(c);
  }
}

void Preparer::finishOne(const Decoded& d) {
  auto it = tickets_.find(d.ticket);
  if (it == tickets_.end()) return;  // released: the screen went before it showed
  if (d.image.pixels && !sink_.hasImageTexture(d.source)) sink_.makeImageTexture(d.source, d.image);
  if (it->second.outstanding > 0) --it->second.outstanding;
}

void Preparer::update() {
  holdNewChildren();
  {
    std::lock_guard lock(mutex_);
    while (!decoded_.empty()) {
      // Moved out under the lock so that textures are made without blocking the worker.
      toMake_.push_back(std::move(decoded_.front()));
      decoded_.pop_front();
    }
  }
  // Pictures of released tickets are dropped without costing the frame anything.
  std::erase_if(toMake_, [this](const Decoded& d) { return !tickets_.count(d.ticket); });
  const double start = now();
  bool first = true;
  // With a budget of 8 ms and textures taking 5 ms, the second starts at 5 and the loop stops at
  // 10: the budget limits starts, not the total.
  while (!toMake_.empty() && (first || now() - start < options_.frameBudgetMs)) {
    Decoded d = std::move(toMake_.front());
    toMake_.pop_front();
    finishOne(d);
    first = false;
  }
  // Held objects whose pictures are ready draw from this frame on; gone ones are forgotten.
  for (auto it = held_.begin(); it != held_.end();) {
    auto obj = it->object.lock();
    if (!obj || obj->isRemoved() || isReady(it->ticket)) {
      if (obj) obj->awaitingPictures = false;
      release(it->ticket);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t Preparer::pendingTickets() const {
  std::size_t n = 0;
  for (const auto& [t, st] : tickets_)
    if (!isReady(t)) ++n;
  return n;
}

std::size_t Preparer::pendingImages() const {
  std::lock_guard lock(mutex_);
  // Decoded pictures of a released ticket still count here until the next update.
  return jobs_.size() + decoding_ + decoded_.size() + toMake_.size();
}

}  // namespace eng
