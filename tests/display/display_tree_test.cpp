#include <gtest/gtest.h>

#include "engine/display/Display.h"

using namespace eng;

namespace {

void expectBounds(const Bounds& b, float x0, float y0, float x1, float y1) {
  EXPECT_NEAR(b.xMin, x0, 1e-3);
  EXPECT_NEAR(b.yMin, y0, 1e-3);
  EXPECT_NEAR(b.xMax, x1, 1e-3);
  EXPECT_NEAR(b.yMax, y1, 1e-3);
}

}  // namespace

TEST(DisplayTree, InsertOrderToFrontToBackAndRemove) {
  auto root = newGroup();
  auto a = newRect(root.get(), 0, 0, 10, 10);
  auto b = newRect(root.get(), 0, 0, 10, 10);
  auto c = newRect(nullptr, 0, 0, 10, 10);
  root->insert(0, c);  // at the bottom
  ASSERT_EQ(root->numChildren(), 3u);
  EXPECT_EQ(root->child(0), c);
  EXPECT_EQ(root->child(2), b);
  a->toFront();
  EXPECT_EQ(root->child(2), a);
  a->toBack();
  EXPECT_EQ(root->child(0), a);
  EXPECT_EQ(root->child(99), nullptr);

  EXPECT_FALSE(b->isRemoved());
  b->removeSelf();
  EXPECT_TRUE(b->isRemoved());
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(root->numChildren(), 2u);
  b->removeSelf();  // a second removal does nothing

  // Moving an object to another group takes it out of the first one.
  auto other = newGroup(root.get());
  other->insert(c);
  EXPECT_EQ(c->parent(), other.get());
  EXPECT_EQ(root->indexOf(c.get()), -1);
  EXPECT_FALSE(c->isRemoved());

  // Children of a removed group count as removed too; a group cannot contain itself.
  other->removeSelf();
  EXPECT_TRUE(c->isRemoved());
  other->insert(other);
  EXPECT_EQ(other->numChildren(), 1u);
}

TEST(DisplayTree, AChildKeptOnTopStaysAboveLaterInsertsAndToFront) {
  auto root = newGroup();
  auto a = newRect(root.get(), 0, 0, 10, 10);
  auto cover = newRect(root.get(), 0, 0, 10, 10);
  auto b = newRect(root.get(), 0, 0, 10, 10);
  root->keepOnTop(cover);
  EXPECT_EQ(root->children().back(), cover);  // brought forward at once
  auto c = newRect(root.get(), 0, 0, 10, 10);
  a->toFront();
  root->insert(99, b);
  EXPECT_EQ(root->children(), (std::vector<std::shared_ptr<DisplayObject>>{c, a, b, cover}));
  // Once the kept child leaves, order is plain again.
  cover->removeSelf();
  auto d = newRect(root.get(), 0, 0, 10, 10);
  c->toFront();
  EXPECT_EQ(root->children(), (std::vector<std::shared_ptr<DisplayObject>>{a, b, d, c}));
  EXPECT_EQ(root->onTop(), nullptr);
}

TEST(DisplayTree, DestroyedParentLeavesChildrenDetached) {
  auto child = std::make_shared<Rect>(5, 5);
  {
    auto g = newGroup();
    g->insert(child);
  }
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_TRUE(child->isRemoved());
}

TEST(DisplayTree, AnchorRotationAndScaleTransforms) {
  auto root = newGroup();
  auto g = newGroup(root.get());
  g->x = 100;
  g->y = 50;
  auto r = newRect(g.get(), 10, 20, 40, 20);
  // Centre anchor: the local origin is the anchor point.
  Vec2 p = r->localToContent(0, 0);
  EXPECT_NEAR(p.x, 110, 1e-4);
  EXPECT_NEAR(p.y, 70, 1e-4);
  expectBounds(r->contentBounds(), 90, 60, 130, 80);

  // Top-left anchor: (x, y) is the top-left corner; the box hangs right and down.
  r->anchorX = 0;
  r->anchorY = 0;
  expectBounds(r->contentBounds(), 110, 70, 150, 90);

  // Rotation by 90 degrees clockwise about the anchor point (the top-left corner).
  r->rotation = 90;
  expectBounds(r->contentBounds(), 90, 70, 110, 110);

  // Scale with centre anchor, then rotation by 45: the rotated square's diagonal.
  r->anchorX = r->anchorY = 0.5f;
  r->rotation = 45;
  r->setSize(10, 10);
  r->xScale = r->yScale = 2;
  float half = 10 * std::sqrt(2.f);
  expectBounds(r->contentBounds(), 110 - half, 70 - half, 110 + half, 70 + half);

  // contentToLocal inverts localToContent through the whole chain.
  g->rotation = 30;
  g->xScale = 0.5f;
  Vec2 c = r->localToContent(3, -4);
  Vec2 back = r->contentToLocal(c.x, c.y);
  EXPECT_NEAR(back.x, 3, 1e-3);
  EXPECT_NEAR(back.y, -4, 1e-3);
}

TEST(DisplayTree, GroupBoundsIncludeInvisibleAndScaledChildren) {
  auto root = newGroup();
  auto g = newGroup(root.get());
  g->x = 10;
  auto a = newRect(g.get(), 0, 0, 20, 20);    // -10..10
  auto b = newCircle(g.get(), 100, 0, 5);     // 95..105
  b->isVisible = false;
  expectBounds(g->contentBounds(), 0, -10, 115, 10);
  EXPECT_NEAR(g->width(), 115, 1e-3);
  EXPECT_NEAR(g->height(), 20, 1e-3);

  g->xScale = 2;
  g->y = 100;
  expectBounds(g->contentBounds(), -10, 90, 220, 110);

  // A nested, rotated group.
  auto inner = newGroup(g.get());
  inner->rotation = 90;
  newRect(inner.get(), 0, 50, 10, 10);  // rotated onto x = -55..-45 in g
  expectBounds(g->contentBounds(), 10 - 2 * 55, 90, 220, 110);
}

TEST(DisplayTree, ContainerClipsAndAnchorsItsBox) {
  auto root = newGroup();
  auto box = newContainer(root.get(), 100, 50);
  box->x = 200;
  box->y = 100;
  auto big = newRect(box.get(), 0, 0, 400, 400);
  EXPECT_STREQ(box->typeName(), "container");
  // A container's bounds are its own box, not its children's.
  expectBounds(box->contentBounds(), 150, 75, 250, 125);
  box->anchorX = 0;
  box->anchorY = 0;
  expectBounds(box->contentBounds(), 200, 100, 300, 150);
  // A child at (0, 0) sits at the box's centre.
  Vec2 c = big->localToContent(0, 0);
  EXPECT_NEAR(c.x, 250, 1e-3);
  EXPECT_NEAR(c.y, 125, 1e-3);
}

TEST(DisplayTree, LineBoundsAndPoints) {
  auto root = newGroup();
  auto l = newLine(root.get(), 10, 10, 50, 30);
  l->append(60, -10);  // relative to the first point: (70, 0) absolute
  l->strokeWidth = 4;
  EXPECT_FLOAT_EQ(l->x, 10);
  expectBounds(l->contentBounds(), 8, -2, 72, 32);
}

TEST(DisplayTree, PropertiesByName) {
  auto root = newGroup();
  auto c = newCircle(root.get(), 0, 0, 10);
  auto t = newText({root.get(), "hello", 0, 0, 0, "", 30});
  struct Case {
    DisplayObject* obj;
    const char* prop;
    float value;
  };
  for (Case k : {Case{c.get(), "x", 5}, Case{c.get(), "y", -3}, Case{c.get(), "xScale", 2},
                 Case{c.get(), "yScale", 0.5f}, Case{c.get(), "rotation", 45}, Case{c.get(), "alpha", 0.25f},
                 Case{c.get(), "radius", 7}, Case{c.get(), "strokeWidth", 3}, Case{t.get(), "size", 40},
                 Case{root.get(), "maskX", 12}}) {
    SCOPED_TRACE(k.prop);
    ASSERT_TRUE(k.obj->setProperty(k.prop, k.value));
    float out = -1;
    ASSERT_TRUE(k.obj->getProperty(k.prop, out));
    EXPECT_FLOAT_EQ(out, k.value);
  }
  // The radius drives the circle's size, and width drives the radius.
  EXPECT_FLOAT_EQ(c->width(), 14);
  c->setProperty("width", 30);
  EXPECT_FLOAT_EQ(c->radius(), 15);
  float dummy;
  EXPECT_FALSE(c->getProperty("nonsense", dummy));
  EXPECT_FALSE(c->setProperty("nonsense", 1));
  EXPECT_FALSE(t->getProperty("radius", dummy));
}

TEST(DisplayTree, TrimmedSheetFrameSitsInsideItsFullFrame) {
  auto img = std::make_shared<Image>("images/sheet.png", 64, 32);
  ImageRegion r;
  r.x = 100;
  r.y = 50;
  r.width = 16;
  r.height = 8;
  r.sheetWidth = 200;
  r.sheetHeight = 100;
  r.trimmed = true;
  r.offsetX = 4;
  r.offsetY = 2;
  r.fullWidth = 32;
  r.fullHeight = 16;
  img->setRegion(r);
  Bounds dst, uv;
  img->quad(dst, uv);
  // The full 32x16 frame is shown at 64x32 (scale 2); the trimmed part at offset (4, 2).
  expectBounds(dst, -32 + 8, -16 + 4, -32 + 8 + 32, -16 + 4 + 16);
  expectBounds(uv, 0.5f, 0.5f, 0.58f, 0.58f);
  EXPECT_FLOAT_EQ(img->source().width, 200);
}
