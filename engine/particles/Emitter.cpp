#include "engine/particles/Emitter.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/display/DrawContext.h"
#include "engine/display/Group.h"

namespace eng {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// Size a textured particle's image is asked for in; it only sizes a stand-in.
constexpr float kTextureSize = 64;
}  // namespace

void registerParticleStandIns() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerStandInGenerator(
        [](std::string_view path) { return path.starts_with("particles/"); },
        [](std::string_view, int w, int h) {
          PixelImage img(w, h);
          const float cx = w / 2.f, cy = h / 2.f, r = std::max(1.f, std::min(cx, cy));
          for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
              const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
              const float a = d >= 1 ? 0.f : (1 - d) * (1 - d);
              img.setPixel(x, y, Color(1, 1, 1, a));
            }
          }
          return img;
        });
  });
}

ParticleEmitter::ParticleEmitter(ParticleParams params, uint32_t seed) : system_(std::move(params), seed) {
  if (!system_.params().texture.empty()) registerParticleStandIns();
  system_.start();
}

void ParticleEmitter::start() {
  paused_ = false;
  if (!system_.isEmitting()) system_.start();
}

void ParticleEmitter::stop() { system_.stop(); }

void ParticleEmitter::pause() { paused_ = true; }

void ParticleEmitter::update(double nowMs) {
  // Paused or not shown (hidden, or off the stage), time passes it by: shown again, it goes
  // on from where it was rather than making up the particles of the time it missed.
  if (!haveTime_ || paused_ || !isShown()) {
    lastMs_ = nowMs;
    haveTime_ = true;
    return;
  }
  double dtMs = nowMs - lastMs_;
  lastMs_ = nowMs;
  if (!(dtMs > 0)) return;
  dtMs = std::min(dtMs, kMaxStepMs);
  system_.advance(static_cast<float>(dtMs / 1000.0), x, y);
}

void ParticleEmitter::draw(DrawContext& dc) const {
  const auto& ps = system_.particles();
  if (ps.empty()) return;
  // Particles live in the parent's coordinates; the context draws in ours.
  const Affine toLocal = localTransform().inverse();
  std::vector<Vertex> verts;
  verts.reserve(ps.size() * 6);
  for (const Particle& q : ps) {
    if (q.size <= 0 || q.colour[3] <= 0) continue;
    const float h = q.size / 2;
    const float cs = std::cos(q.rotation * kDegToRad) * h, sn = std::sin(q.rotation * kDegToRad) * h;
    // Corners of the turned square, then into local coordinates.
    const Vec2 c[4] = {
        toLocal.apply(q.x - cs + sn, q.y - sn - cs),  // top left
        toLocal.apply(q.x + cs + sn, q.y + sn - cs),  // top right
        toLocal.apply(q.x + cs - sn, q.y + sn + cs),  // bottom right
        toLocal.apply(q.x - cs - sn, q.y - sn + cs),  // bottom left
    };
    const Color col(q.colour[0], q.colour[1], q.colour[2], q.colour[3]);
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    for (int i : {0, 1, 2, 0, 2, 3}) verts.push_back(Vertex{c[i].x, c[i].y, col, u[i], v[i]});
  }
  if (verts.empty()) return;
  const BlendMode mode =
      params().blend == ParticleParams::Blend::Additive ? BlendMode::Add : BlendMode::Normal;
  if (params().texture.empty()) {
    dc.fillTriangles(verts.data(), verts.size(), mode);
  } else {
    const ImageSource image{params().texture, kTextureSize, kTextureSize, &textureSlot_};
    dc.drawImageTriangles(image, verts.data(), verts.size(), mode);
  }
}

std::shared_ptr<ParticleEmitter> newEmitter(Group* parent, ParticleParams params, float x, float y) {
  auto e = std::make_shared<ParticleEmitter>(std::move(params));
  e->x = x;
  e->y = y;
  if (parent) parent->insert(e);
  return e;
}

}  // namespace eng
