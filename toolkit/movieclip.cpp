/*
 * Stacks one image per path in a group and flips frames by moving the visible flag between them;
 * current_ counts from 1, frames_ from 0.
 */
#include "toolkit/movieclip.h"

#include "engine/core/Log.h"

namespace lumora {

void MovieClip::setFrames(const std::vector<std::string>& paths, float width, float height, float anchorX,
                          float anchorY) {
  frameWidth_ = width;
  frameHeight_ = height;
  for (const std::string& path : paths) {
    if (path.empty()) break;  // the list ends at its first gap
    auto frame = std::make_shared<eng::Image>(path, width, height);
    frame->anchorX = anchorX;
    frame->anchorY = anchorY;
    // frames_ is still empty only for the first image, so that one alone starts visible.
    frame->isVisible = frames_.empty();
    insert(frame);
    frames_.push_back(frame);
  }
  current_ = frames_.empty() ? 0 : 1;
}

void MovieClip::stopAtFrame(int n) {
  // In a clip without frames every n fails this test, so the indexing below stays in range.
  if (n < 1 || n > numFrames()) {
    eng::logLine("movieclip: no frame " + std::to_string(n) + " in a clip of " +
                 std::to_string(numFrames()));
    return;
  }
  // Hiding before showing keeps the frame visible when n equals current_.
  if (current_ >= 1) frames_[static_cast<std::size_t>(current_ - 1)]->isVisible = false;
  current_ = n;
  frames_[static_cast<std::size_t>(n - 1)]->isVisible = true;
}

namespace movieclip {

std::shared_ptr<MovieClip> newAnim(const std::vector<std::string>& paths, float width, float height,
                                   float anchorX, float anchorY) {
  auto clip = std::make_shared<MovieClip>();
  clip->setFrames(paths, width, height, anchorX, anchorY);
  return clip;
}

}  // namespace movieclip
}  // namespace lumora
