/*
 * Builds small display trees and checks which objects a point lands on, in what order, and how
 * listeners then run. Hits come front to back, with a child ahead of its group, so the first entry
 * is the topmost object. Visibility, alpha, clipping, masks and rotation each narrow the result.
 * The listener tests call dispatchEvent directly, so no touch input is needed.
 */
#include <gtest/gtest.h>

#include "engine/display/Display.h"
#include "engine/display/HitTest.h"

using namespace eng;

namespace {

// The plain pointers own nothing; they stay valid because the tree still holds the objects after
// the hit list is gone.
std::vector<DisplayObject*> raw(const std::vector<std::shared_ptr<DisplayObject>>& v) {
  std::vector<DisplayObject*> out;
  for (const auto& p : v) out.push_back(p.get());
  return out;
}

}  // namespace

TEST(HitTest, TopMostFirstAndChildrenBeforeTheirGroup) {
  auto root = newGroup();
  auto below = newRect(root.get(), 100, 100, 100, 100);
  auto g = newGroup(root.get());
  auto above = newCircle(g.get(), 110, 110, 30);
  // The rectangle spans 50 to 150 and the circle is centred on the point, so both are hit, along
  // with the two groups around them.
  auto hits = raw(hitTest(*root, 110, 110));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0], above.get());
  EXPECT_EQ(hits[1], g.get());
  EXPECT_EQ(hits[2], below.get());
  EXPECT_EQ(hits[3], root.get());

  below->toFront();
  EXPECT_EQ(hitTest(*root, 110, 110).front().get(), below.get());
  // Outside everything: nothing (not even the root, whose bounds are its children's).
  EXPECT_TRUE(hitTest(*root, 500, 500).empty());
}

TEST(HitTest, VisibilityAndAlphaRules) {
  struct Case {
    const char* what;
    bool visible;
    float alpha;
    float parentAlpha;
    bool hitTestable;
    bool hit;
  };
  // The small alpha values still take touches, while 0 does not. The hit-testable flag overrides
  // the object's own hidden state or zero alpha.
  const Case cases[] = {
      {"visible, opaque", true, 1, 1, false, true},
      {"hidden", false, 1, 1, false, false},
      {"alpha 0", true, 0, 1, false, false},
      {"alpha 0.001", true, 0.001f, 1, false, true},
      {"alpha 0.01", true, 0.01f, 1, false, true},
      {"parent alpha 0", true, 1, 0, false, false},
      {"hidden but hit-testable", false, 1, 1, true, true},
      {"alpha 0 but hit-testable", true, 0, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = newGroup();
    auto parent = newGroup(root.get());
    parent->alpha = c.parentAlpha;
    auto r = newRect(parent.get(), 50, 50, 20, 20);
    r->isVisible = c.visible;
    r->alpha = c.alpha;
    r->isHitTestable = c.hitTestable;
    auto hits = raw(hitTest(*root, 50, 50));
    // The groups may be hit as well, so the rectangle is searched for and not expected at a fixed
    // place.
    bool found = std::find(hits.begin(), hits.end(), r.get()) != hits.end();
    EXPECT_EQ(found, c.hit);
    EXPECT_EQ(takesTouches(*r), c.hit);
  }
}

TEST(HitTest, HiddenGroupHidesItsSubtreeButInvisibleChildrenWidenGroupBounds) {
  auto root = newGroup();
  auto g = newGroup(root.get());
  auto shown = newRect(g.get(), 0, 0, 10, 10);
  auto hidden = newRect(g.get(), 100, 0, 10, 10);
  hidden->isVisible = false;
  g->addEventListener("touch", [](TouchEvent&) { return true; });
  // Over the invisible child: the child takes nothing, but the group (whose bounds include
  // it) does.
  auto hits = raw(hitTestListeners(*root, 100, 0, "touch"));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], g.get());
  g->isVisible = false;
  // Only the root (whose bounds still include the hidden group) is left.
  auto after = raw(hitTest(*root, 0, 0));
  EXPECT_EQ(after, std::vector<DisplayObject*>{root.get()});
}

TEST(HitTest, ClippedContainerExcludesPointsOutsideItsBox) {
  auto root = newGroup();
  auto box = newContainer(root.get(), 100, 100);
  box->x = box->y = 100;  // box spans 50..150
  auto wide = newRect(box.get(), 0, 0, 400, 20);  // spans -100..300 horizontally
  EXPECT_EQ(hitTest(*root, 120, 100).front().get(), wide.get());
  // x = 250 lies on the wide rectangle but past the box's right edge at 150.
  EXPECT_TRUE(hitTest(*root, 250, 100).empty());
  EXPECT_FALSE(pointOnObject(*wide, 250, 100));
  EXPECT_TRUE(pointOnObject(*wide, 120, 100));
  // Without hit masking the clipped-away part takes touches again.
  box->isHitTestMasked = false;
  EXPECT_EQ(hitTest(*root, 250, 100).front().get(), wide.get());
}

TEST(HitTest, MaskBoundsLimitChildren) {
  auto root = newGroup();
  auto g = newGroup(root.get());
  auto r = newRect(g.get(), 0, 0, 200, 200);
  g->setMask(std::make_shared<Circle>(20));
  // The mask now covers 30 to 70 across.
  g->maskX = 50;
  EXPECT_EQ(hitTest(*root, 50, 0).front().get(), r.get());
  // The point is on the rectangle but outside the mask, which rules out the masked group as well
  // as its child.
  EXPECT_EQ(raw(hitTest(*root, -50, 0)), std::vector<DisplayObject*>{root.get()});
}

TEST(HitTest, RotatedObjectUsesItsOwnBox) {
  auto root = newGroup();
  auto r = newRect(root.get(), 0, 0, 100, 10);
  // It now spans -5 to 5 across and -50 to 50 down, so the two results below would swap without
  // the rotation.
  r->rotation = 90;  // now tall and thin
  EXPECT_FALSE(hitTest(*root, 0, 40).empty());
  EXPECT_TRUE(hitTest(*root, 40, 0).empty());
}

TEST(Listeners, DispatchStopsAtTheFirstSwallowAndAbsorbsExceptions) {
  auto r = std::make_shared<Rect>(10, 10);
  std::vector<int> calls;
  r->addEventListener("touch", [&](TouchEvent& e) {
    calls.push_back(1);
    EXPECT_EQ(e.target, r.get());
    throw std::runtime_error("boom");
    // Never reached, but it gives the lambda its bool return type.
    return false;
  });
  auto second = r->addEventListener("touch", [&](TouchEvent&) {
    calls.push_back(2);
    return true;
  });
  r->addEventListener("touch", [&](TouchEvent&) {
    calls.push_back(3);
    return false;
  });
  r->addEventListener("tap", [&](TouchEvent&) {
    calls.push_back(9);
    return true;
  });
  TouchEvent e;
  e.name = "touch";
  // The exception counts as not handled, so the second listener runs; its true ends the dispatch
  // before the third. The tap listener has another event name and stays silent.
  EXPECT_TRUE(r->dispatchEvent(e));
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  calls.clear();
  r->removeEventListener(second);
  // With the second listener gone the third is reached, and since none returns true the dispatch
  // reports false.
  EXPECT_FALSE(r->dispatchEvent(e));
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_TRUE(r->hasEventListener("tap"));
  r->removeEventListeners("tap");
  EXPECT_FALSE(r->hasEventListener("tap"));
}

TEST(Listeners, ListenerMayRemoveItsObject) {
  auto root = newGroup();
  std::weak_ptr<Rect> weak;
  {
    auto r = newRect(root.get(), 0, 0, 10, 10);
    weak = r;
    // Capturing root makes a cycle from root to rectangle to listener and back, which ends when
    // the rectangle is removed and freed.
    r->addEventListener("touch", [root](TouchEvent& e) {
      e.target->removeSelf();  // drops the last owner while the listener runs
      return true;
    });
  }
  // The hit list shares ownership, so the rectangle outlives its own removal and is freed at
  // hits.clear().
  auto hits = hitTest(*root, 0, 0);
  ASSERT_FALSE(hits.empty());
  TouchEvent e;
  EXPECT_TRUE(hits.front()->dispatchEvent(e));
  hits.clear();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(root->numChildren(), 0u);
}
