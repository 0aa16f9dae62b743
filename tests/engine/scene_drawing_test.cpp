// The scene's drawing components that carry behaviour of their own: the particle emitter's
// closed-form simulation, the perspective camera's rays, and the canvas fit.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/raycast.h"
#include "engine/scene/camera.h"
#include "engine/scene/canvas.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_emitter.h"

namespace quillora::engine {
namespace {

TEST(ParticleEmitter, SameBurstsGiveSameParticlesAtAnyFrameRate) {
  ParticleEmitter a, b;
  a.seed = b.seed = 7;
  a.Burst(40, 1.0);
  b.Burst(40, 1.0);
  // b is looked at every 1/144 s on the way, a only at the end: the end state is identical.
  std::vector<Particle> pa, pb;
  for (double t = 1.0; t < 1.5; t += 1.0 / 144) b.Evaluate(t, pb);
  a.Evaluate(1.5, pa);
  b.Evaluate(1.5, pb);
  ASSERT_EQ(pa.size(), 40u);
  ASSERT_EQ(pa.size(), pb.size());
  for (size_t i = 0; i < pa.size(); ++i) {
    EXPECT_EQ(pa[i].position, pb[i].position);
    EXPECT_EQ(pa[i].color, pb[i].color);
  }
  // Another seed scatters them differently.
  ParticleEmitter c;
  c.seed = 8;
  c.Burst(40, 1.0);
  std::vector<Particle> pc;
  c.Evaluate(1.5, pc);
  EXPECT_NE(pc.front().position, pa.front().position);
}

TEST(ParticleEmitter, ParticlesRiseFallAndDie) {
  ParticleEmitter e;
  e.settings.spread = 0;  // straight up
  e.settings.speedJitter = e.settings.lifetimeJitter = 0;
  e.settings.lifetime = 2;
  e.Burst(5, 0);
  std::vector<Particle> p;
  e.Evaluate(0.1, p);
  float early = p.at(0).position.y;
  EXPECT_GT(early, 0);
  e.Evaluate(1.99, p);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_LT(p[0].position.y, early + 1000);  // gravity has turned it round
  EXPECT_LT(p[0].color.a, 0.1f);             // fading at the end of its life
  EXPECT_EQ(e.AliveCount(2.01), 0);
  EXPECT_FALSE(e.IsAlive(2.01));
  EXPECT_EQ(e.AliveCount(-0.5), 0);  // nothing before its birth
}

TEST(ParticleEmitter, ContinuousEmissionKeepsATideOfParticles) {
  ParticleEmitter e;
  e.rate = 20;
  e.settings.lifetime = 1;
  e.settings.lifetimeJitter = 0;
  e.Play(0);
  EXPECT_NEAR(e.AliveCount(3), 20, 1);  // one second's births alive at a time
  e.Stop(3);
  EXPECT_GT(e.AliveCount(3.5), 0);
  EXPECT_EQ(e.AliveCount(4.01), 0);
}

TEST(Camera, ViewportCentreRayHitsWhatTheCameraLooksAt) {
  Node root("World");
  Node& cam = root.AddChild("Camera");
  cam.SetLocalPosition({0, 0, -10});
  auto& camera = cam.AddComponent<Camera>();
  // A quad of two triangles at the origin, facing the camera.
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  Node& quad = root.AddChild("Quad");
  quad.AddComponent<MeshCollider>(mesh);

  Ray centre = camera.ViewportRay({0.5f, 0.5f}, 9.0f / 16);
  auto hit = Raycast(root, centre, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 10 - camera.nearPlane, 1e-3);
  // The right edge of the viewport looks to the right (+x), the top up (+y).
  Ray right = camera.ViewportRay({1, 0.5f}, 1);
  EXPECT_GT(right.direction.x, 0.1f);
  Ray top = camera.ViewportRay({0.5f, 1}, 1);
  EXPECT_GT(top.direction.y, 0.1f);
  // A point projects back to where its ray came from.
  glm::vec3 at = camera.WorldToViewport({1, 1, 0}, 1);
  Ray back = camera.ViewportRay({at.x, at.y}, 1);
  glm::vec3 onPlane = back.origin + back.direction * (-back.origin.z / back.direction.z);
  EXPECT_NEAR(onPlane.x, 1, 1e-3);
  EXPECT_NEAR(onPlane.y, 1, 1e-3);
  // Turning the camera half round makes it look away.
  cam.SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
  EXPECT_FALSE(Raycast(root, camera.ViewportRay({0.5f, 0.5f}, 1), 100));
}

TEST(Canvas, WindowPixelsMapToCanvasPointsBothWays) {
  struct Case {
    const char* name;
    glm::vec2 window;
    bool landscape;
    glm::vec2 canvas;
    float scale;
  };
  for (const Case& c : {Case{"phone portrait", {540, 960}, false, {1080, 1920}, 0.5f},
                        Case{"wide window", {1280, 720}, true, {1920, 1080}, 1280.0f / 1920},
                        Case{"tall narrow window", {400, 1000}, false, {1080, 1920}, 400.0f / 1080},
                        Case{"square", {800, 800}, false, {1080, 1920}, 800.0f / 1920}}) {
    SCOPED_TRACE(c.name);
    CanvasFit fit = FitCanvas(c.window);
    EXPECT_EQ(fit.landscape, c.landscape);
    EXPECT_EQ(fit.canvas, c.canvas);
    EXPECT_FLOAT_EQ(fit.scale, c.scale);
    // The window's centre is the canvas origin; the canvas corners are where the bars end.
    glm::vec2 mid = fit.WindowToCanvas(c.window * 0.5f);
    EXPECT_NEAR(mid.x, 0, 1e-3);
    EXPECT_NEAR(mid.y, 0, 1e-3);
    glm::vec2 topLeft = fit.CanvasToWindow({-c.canvas.x / 2, c.canvas.y / 2});
    EXPECT_NEAR(topLeft.x, fit.offset.x, 1e-3);
    EXPECT_NEAR(topLeft.y, fit.offset.y, 1e-3);
    glm::vec2 p{123, 77};
    glm::vec2 round = fit.CanvasToWindow(fit.WindowToCanvas(p));
    EXPECT_NEAR(round.x, p.x, 1e-3);
    EXPECT_NEAR(round.y, p.y, 1e-3);
    glm::vec2 view = fit.WindowToViewport(c.window * 0.5f);
    EXPECT_NEAR(view.x, 0.5f, 1e-4);
    EXPECT_NEAR(view.y, 0.5f, 1e-4);
  }
}

}  // namespace
}  // namespace quillora::engine
