#pragma once
// Small one-shot effects of the main menu: the star burst from the title, the feathers that
// fall from the owl, and the wings' jump. Every object they make removes itself at the end.
#include <memory>

namespace eng {
class DisplayObject;
class Group;
}  // namespace eng

namespace lumora {

class App;

// `count` small yellow stars fly out from (x, y) in `parent`, turning and fading (about 1 s).
void menuStarBurst(App& app, eng::Group& parent, float x, float y, int count);
// `count` feathers drop from (x, y), drifting sideways and fading (about 1.5 s).
void menuFeathers(App& app, eng::Group& parent, float x, float y, int count);
// Two hops of the object, up 60 units and back, 1000 ms in all.
void menuJump(App& app, const std::shared_ptr<eng::DisplayObject>& object);

}  // namespace lumora
