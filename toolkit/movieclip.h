#pragma once
// Frame-flip clips: a group of equally sized images of which exactly one is visible. The clip
// changes its look by showing another frame; it is placed, scaled, turned and faded as a whole.
//
//   auto owl = movieclip::newAnim({"images/owl.png", "images/owlblink.png"}, 220, 220, 0.5f, 1);
//   owl->stopAtFrame(2);  // eyes closed
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/Image.h"

namespace lumora {

class MovieClip : public eng::Group {
 public:
  MovieClip() = default;

  // Makes one frame image per path at width x height with the given anchor (fractions of
  // the width and height), each at the group's origin. The list is read up to its first empty
  // path. Frame 1 is shown, the others hidden. Meant to be called once, on a new clip.
  void setFrames(const std::vector<std::string>& paths, float width, float height, float anchorX,
                 float anchorY);

  // Shows frame n (1 to the number of frames) and hides the one that was visible. A number
  // outside that range is logged and changes nothing.
  void stopAtFrame(int n);

  // The frames in the order of the path list.
  const std::vector<std::shared_ptr<eng::Image>>& frames() const { return frames_; }
  int numFrames() const { return static_cast<int>(frames_.size()); }
  // The visible frame, from 1 (0 for a clip without frames).
  int current() const { return current_; }
  // The size every frame was made at.
  float frameWidth() const { return frameWidth_; }
  float frameHeight() const { return frameHeight_; }

 private:
  std::vector<std::shared_ptr<eng::Image>> frames_;
  int current_ = 0;
  float frameWidth_ = 0, frameHeight_ = 0;
};

namespace movieclip {

// A new clip of the given frames (see MovieClip::setFrames), not inserted anywhere.
std::shared_ptr<MovieClip> newAnim(const std::vector<std::string>& paths, float width, float height,
                                   float anchorX, float anchorY);

}  // namespace movieclip
}  // namespace lumora
