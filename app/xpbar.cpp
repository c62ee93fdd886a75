/*
 * Assembles the experience bar from three stacked pieces and sets how full it looks. buildXpBar
 * works out the shown and parked heights once, so the screen globals must be set before it runs.
 * resizeXP turns the stored experience into a quarter step through xpFillFor and applies it to the
 * fill.
 */
#include "app/xpbar.h"

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "records/profile.h"

namespace lumora {

XpBar::~XpBar() {
  if (frame) frame->removeSelf();
  if (bg) bg->removeSelf();
  if (bar) bar->removeSelf();
}

std::shared_ptr<XpBar> buildXpBar(App& app) {
  auto xp = std::make_shared<XpBar>();
  eng::Group* layer = &app.engine.overlayLayer();
  const float midX = static_cast<float>(app.screenMiddleX);
  // With screenBottom at 800 the frame is shown at 706 and parked at 1000, and the track at 737
  // and 1031.
  xp->frameY = {static_cast<float>(app.screenBottom - 94), static_cast<float>(app.screenBottom + 200)};
  xp->bgY = {xp->frameY.goaly + XpBar::kTrackBelowFrame, xp->frameY.hidey + XpBar::kTrackBelowFrame};
  xp->barY = xp->bgY;

  // Stacking from the bottom: track, fill, frame (inserted at the bottom of the overlay layer,
  // under any overlay that is open).
  xp->bg = std::make_shared<eng::Rect>(XpBar::kTrackWidth, XpBar::kTrackHeight);
  xp->bg->x = midX;
  xp->bg->y = xp->bgY.hidey;
  xp->bg->setFillColor(eng::Color::fromBytes(97, 192, 235));
  xp->bg->name = "xpbarTrack";

  xp->bar = std::make_shared<eng::Rect>(XpBar::kTrackWidth, XpBar::kTrackHeight);
  // Anchored at the left, the fill shrinks towards that edge when its x-scale drops.
  xp->bar->anchorX = 0;
  xp->bar->x = midX - XpBar::kFrameWidth / 2 + 6;
  xp->bar->y = xp->barY.hidey;
  xp->bar->setFillColor(eng::Color::fromBytes(255, 216, 24));
  xp->bar->name = "xpbarFill";

  xp->frame = std::make_shared<eng::Image>("images/ui/xpbar.png", XpBar::kFrameWidth, XpBar::kFrameHeight);
  xp->frame->x = midX;
  xp->frame->y = xp->frameY.hidey;
  xp->frame->name = "xpbar";

  // Each insert at index 0 pushes the earlier ones up, so the top piece goes in first.
  layer->insert(0, xp->frame);
  layer->insert(0, xp->bar);
  layer->insert(0, xp->bg);
  return xp;
}

// Rounds down to a quarter: 10 / 13 is about 0.77 and shows 0.75. Negative values count as empty.
XpFill xpFillFor(double exp) {
  double f = exp / 13;
  if (f >= 1) return {1.f, 0.1};
  if (f >= 0.75) return {0.75f, 0.75};
  if (f >= 0.5) return {0.5f, 0.5};
  if (f >= 0.25) return {0.25f, 0.25};
  return {0.001f, 0};
}

void resizeXP(App& app) {
  if (!app.xpbar) return;
  XpBar& xp = *app.xpbar;
  std::string key = Profile::slotKey("exp_", app.core.profile->currentId);
  double exp = app.fileHandler.getValue(key, 10).numberOr(0);
  XpFill fill = xpFillFor(exp);
  xp.bar->xScale = fill.scale;
  xp.amt = fill.amt;
  // The frame is raised last so that it ends above the fill.
  xp.bar->toFront();
  xp.frame->toFront();
}

}  // namespace lumora
