#include "renderer/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>
#include <optional>
#include <unordered_map>

#include "engine/scene/camera.h"
#include "engine/scene/image.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh.h"
#include "engine/scene/nine_slice.h"
#include "engine/scene/node.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/panel.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/picture_library.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "engine/text/text_layout.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/text/utf8.h"
#include "renderer/gl_state.h"
#include "renderer/glyph_atlas.h"
#include "renderer/mesh_pass.h"
#include "renderer/texture_cache.h"
#include "renderer/ui_batch.h"
#include "renderer/world_target.h"

namespace quillora::renderer {
namespace {

using engine::Color;
using engine::Node;
using engine::Rect;

// What the walk carries down the tree.
struct Walk {
  glm::mat4 world{1};
  float alpha = 1;
  // In GL window pixels from the lower left; no value means unclipped.
  std::optional<ClipRect> clip;
};

// A quad before its transform. The rect is the area covered, while `center` and `shape` describe
// the box inside it, so the rect can be larger to leave room for a soft edge. The shape holds the
// box's half width and half height, its corner radius and the width of its soft edge, in node
// units.
struct QuadSpec {
  Rect rect;                 // in the node's space
  glm::vec2 center{0, 0};    // the shape's centre, node space
  glm::vec4 uv{0, 0, 1, 1};  // u0, v0 (top), u1, v1 (bottom)
  Color top{1, 1, 1, 1}, bottom{1, 1, 1, 1};
  glm::vec4 shape{1e6f, 1e6f, 0, 1};  // for boxless quads: a box far bigger than the quad
  // Border width, mode (filled in by Push), whether a radial fill runs clockwise, and the filled
  // share from 0 to 1.
  glm::vec4 params{0, 0, 0, 1};
  Color border{0, 0, 0, 0};
  float rotation = 0;  // degrees about `center` (particles)
};

// The length of the transformed x axis, which stands for the whole scale if x and y are scaled
// alike. The floor keeps callers that divide by it away from zero.
float WorldScale(const glm::mat4& m) {
  return std::max(1e-6f, glm::length(glm::vec2(m[0])));
}

}  // namespace

struct SceneRenderer::Impl {
  Log* log = nullptr;
  // The GL state this renderer set, shared by the UI batch and the uploads.
  GlState gl;
  UiBatch batch{gl};
  MeshPass meshes;
  TextureCache textures{gl};
  GlyphAtlas atlas{1024, &gl};
  Impl() { batch.SetWhite(textures.White()); }
  FrameStats* stats = nullptr;
  const FrameInputs* frame = nullptr;
  std::function<InlineGlyph(int)>* inlinePictures = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<engine::Particle> particles;
  struct InputText {
    std::string shown;
    engine::TextLayout layout;
    Rect area;
  };
  std::unordered_map<uint64_t, InputText> inputs;
  bool warned = false;
  int frames = 0;
  GLuint fbo = 0, colorBuffer = 0, depthBuffer = 0;
  int fboWidth = 0, fboHeight = 0;

  void ReleaseTarget() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorBuffer) glDeleteRenderbuffers(1, &colorBuffer);
    if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
    fbo = colorBuffer = depthBuffer = 0;
    fboWidth = fboHeight = 0;
  }
  ~Impl() { ReleaseTarget(); }
  // The context is gone: its names are forgotten, none freed (the offscreen size is kept).
  void Abandon() {
    batch.Abandon();
    meshes.Abandon();
    textures.Abandon();
    atlas.Abandon();
    worldTarget.Abandon();
    fbo = colorBuffer = depthBuffer = 0;
  }

  float pixel = 1;  // canvas units per window pixel

  // Applies the quad's own rotation about its centre, then the world transform, and hands the four
  // corners to the batch. Only x and y survive the transform; the UI has no depth.
  void Push(const glm::mat4& world, const QuadSpec& q, QuadMode mode, GLuint texture) {
    std::array<UiVertex, 4> v{};
    const glm::vec2 lo = q.rect.min, hi = q.rect.Max();
    // Lower left, upper left, upper right, lower right. Corners 1 and 2 are therefore the ones
    // that take the top colour below, and the texture coordinates follow the same order.
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    const glm::vec2 uvs[4] = {
        {q.uv.x, q.uv.w}, {q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}};
    float c = 1, s = 0;
    if (q.rotation != 0) {
      c = std::cos(glm::radians(q.rotation));
      s = std::sin(glm::radians(q.rotation));
    }
    glm::vec4 params = q.params;
    params.y = float(int(mode));
    uint32_t top = PackColor(q.top), bottom = PackColor(q.bottom), border = PackColor(q.border);
    for (int i = 0; i < 4; ++i) {
      // The offset before rotation goes to the shader as well, so the box is measured along its
      // own axes however the quad is turned.
      glm::vec2 local = corners[i] - q.center;
      glm::vec2 turned =
          q.rotation != 0 ? glm::vec2(c * local.x - s * local.y, s * local.x + c * local.y) : local;
      glm::vec4 p = world * glm::vec4(q.center + turned, 0, 1);
      v[size_t(i)] = {glm::vec2(p), uvs[i], (i == 1 || i == 2) ? top : bottom, local, q.shape,
                      params,       border};
    }
    batch.Quad(v, texture);
  }

  // The quad less `hole` (in the same space), as up to four strips with the colours and shape
  // of the whole, so the pixels under the hole are not shaded at all.
  void PushAround(const glm::mat4& world, const QuadSpec& q, const Rect& hole, QuadMode mode,
                  GLuint texture) {
    // The hole is cut down to the quad. If nothing is left of it, or it came with a negative size,
    // the quad is drawn whole.
    glm::vec2 lo = glm::max(hole.min, q.rect.min), hi = glm::min(hole.Max(), q.rect.Max());
    if (hi.x <= lo.x || hi.y <= lo.y) return Push(world, q, mode, texture);
    auto colorAt = [&](float y) {
      float t = q.rect.size.y > 0 ? (y - q.rect.min.y) / q.rect.size.y : 0;
      return glm::mix(q.bottom, q.top, std::clamp(t, 0.0f, 1.0f));
    };
    auto piece = [&](glm::vec2 a, glm::vec2 b) {
      if (b.x - a.x <= 0 || b.y - a.y <= 0) return;
      // Centre and shape are copied unchanged, so each strip shows its part of the one big box and
      // not a small box of its own.
      QuadSpec p = q;
      p.rect = {a, b - a};
      p.bottom = colorAt(a.y);
      p.top = colorAt(b.y);
      // uv follows the position
      glm::vec2 f0 = (a - q.rect.min) / q.rect.size, f1 = (b - q.rect.min) / q.rect.size;
      // The v coordinate runs down while y runs up. With the default uv, the top quarter of a quad
      // has f0.y = 0.75 and f1.y = 1, which gives v = 0 at its top and 0.25 at its bottom.
      p.uv = {glm::mix(q.uv.x, q.uv.z, f0.x), glm::mix(q.uv.w, q.uv.y, f1.y),
              glm::mix(q.uv.x, q.uv.z, f1.x), glm::mix(q.uv.w, q.uv.y, f0.y)};
      Push(world, p, mode, texture);
    };
    glm::vec2 qlo = q.rect.min, qhi = q.rect.Max();
    // The upper and lower strips take the full width and the side strips only the hole's height.
    // They must not overlap, or translucent pixels would be blended twice.
    piece({qlo.x, hi.y}, {qhi.x, qhi.y});  // above
    piece({qlo.x, qlo.y}, {qhi.x, lo.y});  // below
    piece({qlo.x, lo.y}, {lo.x, hi.y});    // left
    piece({hi.x, lo.y}, {qhi.x, hi.y});    // right
  }

  // A piece of `q` drawn as a flat (or gradient) fill.
  void PushPlain(const glm::mat4& world, const QuadSpec& q, const Rect& part) {
    // The colours are read off the whole quad's gradient at the part's own edges, so the fill
    // meets the strips around it without a step.
    QuadSpec p = q;
    auto colorAt = [&](float y) {
      float t = q.rect.size.y > 0 ? (y - q.rect.min.y) / q.rect.size.y : 0;
      return glm::mix(q.bottom, q.top, std::clamp(t, 0.0f, 1.0f));
    };
    p.rect = part;
    p.center = part.Center();
    p.bottom = colorAt(part.min.y);
    p.top = colorAt(part.Max().y);
    Push(world, p, QuadMode::Flat, 0);
  }

  // ---- clip ------------------------------------------------------------------------------

  std::optional<ClipRect> ClipOf(const Node& node, const glm::mat4& world, const Rect& r,
                                 const std::optional<ClipRect>& parent) const {
    const engine::CanvasFit& fit = frame->fit;
    // The bounds start inside out, so the first corner sets both. A turned node is clipped to the
    // upright box around its four corners.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 corner :
         {r.min, glm::vec2(r.min.x, r.Max().y), r.Max(), glm::vec2(r.Max().x, r.min.y)}) {
      glm::vec2 p = glm::vec2(world * glm::vec4(corner, 0, 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    (void)node;
    // Canvas points to GL window pixels (from the lower left).
    float originX = fit.offset.x + fit.canvas.x * 0.5f * fit.scale;
    // The canvas centre in window pixels, with y flipped because the offset is measured from the
    // top. In a window 2000 high, with offset 100 and a canvas 900 high at scale 2, it is 1900 -
    // 900 = 1000.
    float originY = (fit.window.y - fit.offset.y) - fit.canvas.y * 0.5f * fit.scale;
    // Rounding goes outwards on both ends, so a pixel that is partly inside is kept.
    int x0 = int(std::floor(originX + lo.x * fit.scale)),
        y0 = int(std::floor(originY + lo.y * fit.scale));
    int x1 = int(std::ceil(originX + hi.x * fit.scale)),
        y1 = int(std::ceil(originY + hi.y * fit.scale));
    // Intersecting with the parent's clip means a nested view can narrow the area but not widen
    // it.
    if (parent) {
      x0 = std::max(x0, parent->x);
      y0 = std::max(y0, parent->y);
      x1 = std::min(x1, parent->x + parent->width);
      y1 = std::min(y1, parent->y + parent->height);
    }
    // Areas that do not meet give a size of zero, not a negative one; WalkUi takes that as a
    // reason to skip the subtree.
    return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

  // ---- the world -------------------------------------------------------------------------

  struct MeshItem {
    // Not owned; the list is rebuilt at the start of each frame and used within it.
    const engine::MeshRenderer* renderer;
    glm::mat4 world;
    float alpha;
  };
  std::vector<MeshItem> meshItems;

  // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25, while a group that ignores its
  // parents starts afresh at its own 0.5. A node without a group passes the value on.
  static float GroupAlpha(const Node& node, float alpha) {
    if (const auto* group = node.GetComponent<engine::OpacityGroup>())
      return group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    return alpha;
  }

  // Skips what WalkUi skips: an inactive or invisible node takes its whole subtree with it, even a
  // descendant whose group ignores its parents.
  void CollectWorld(const Node& node, const glm::mat4& parent, float parentAlpha) {
    if (!node.ActiveSelf()) return;
    glm::mat4 world = parent * node.LocalMatrix();
    float alpha = GroupAlpha(node, parentAlpha);
    if (alpha <= 0.001f) return;
    if (auto* r = node.GetComponent<engine::MeshRenderer>();
        r && r->enabled && r->mesh && r->GetMaterial()) {
      meshItems.push_back({r, world, alpha});
      if (!worldAnchor) {
        // The world is drawn where its top-most 3D node stands among the UI: a background
        // before it stays behind the wheel, everything after it goes over.
        const Node* anchor = &node;
        while (anchor->Parent() && !anchor->Parent()->IsUi()) anchor = anchor->Parent();
        // The climb from the first mesh stops below the nearest UI node or at the root. Later
        // meshes do not move the anchor; they are all drawn at this one place.
        worldAnchor = anchor;
      }
    }
    for (const auto& child : node.Children()) CollectWorld(*child, world, alpha);
  }

  const Node* worldAnchor = nullptr;
  bool worldDrawn = false;
  engine::Light* light = nullptr;
  glm::mat4 projection{1};

  // Must run before the UI walk, which compares each node with the anchor found here. The first
  // camera and the first light met in root order win.
  void PrepareWorld() {
    meshItems.clear();
    camera = nullptr;
    light = nullptr;
    worldAnchor = nullptr;
    worldDrawn = false;
    for (Node* root : frame->roots) {
      if (!root || !root->ActiveInHierarchy()) continue;
      if (!camera) camera = engine::FindCamera(*root);
      if (!light) light = engine::FindLight(*root);
      CollectWorld(*root, glm::mat4(1), 1);
    }
  }

  // Called from the UI walk at the world's place: the UI drawn so far goes out first.
  // A scene with meshes but no camera of its own is seen from the origin along +z, 40 degrees
  // high: the phone's view of a world laid out in front of it.
  engine::Node defaultCameraNode{"DefaultCamera"};
  // Members are initialised in the order they are declared, so this has to stay below the node it
  // adds to.
  engine::Camera* defaultCamera = &defaultCameraNode.AddComponent<engine::Camera>();

  void DrawWorldHere() {
    worldDrawn = true;
    if (meshItems.empty()) return;
    if (!camera) camera = defaultCamera;
    // The quads gathered so far must reach GL before the meshes, or the background would land on
    // top of them.
    batch.End();
    DrawWorld();
    // The software rasteriser draws only when told to: the background and the world go to its
    // threads now, while this thread walks the UI.
    glFlush();
    // The mesh pass has bound its own program and state, so the batch is begun anew with the same
    // projection.
    batch.Begin(projection);
  }

  // The offscreen framebuffer gets its depth buffer when the world first draws: screens
  // without 3D (the loading screen among them) never need one.
  void EnsureDepth() {
    // The window brings its own depth, if any, and an existing buffer is kept. Attaching below
    // acts on the bound framebuffer, which Render has bound.
    if (!fbo || depthBuffer) return;
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, fboWidth, fboHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    // Render's clear came before this buffer existed, so it is cleared here. A clear obeys both
    // the scissor and the depth mask, hence the two calls before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  void DrawWorld() {
    const engine::CanvasFit& fit = frame->fit;
    int vx = int(std::lround(fit.offset.x)), vw = int(std::lround(fit.canvas.x * fit.scale));
    int vh = int(std::lround(fit.canvas.y * fit.scale));
    int vy = int(std::lround(fit.window.y - fit.offset.y)) - vh;
    const PixelBox room{vx, vy, vw, vh};
    WorldLighting lighting;
    if (light) {
      lighting.direction = light->GetNode().Forward();
      lighting.color = glm::vec3(light->color) * light->intensity;
      lighting.ambient = glm::vec3(light->ambient);
    }
    glm::mat4 viewProjection = camera->ViewProjection(fit.Aspect());
    // Multisampled, the world draws into a buffer the size of the box its meshes cover, seen
    // through that box alone.
    const PixelBox box = worldSamples > 0 ? ScreenBox(viewProjection, room) : PixelBox{};
    const bool sampled = worldTarget.Begin(room, box, worldSamples);
    if (sampled) {
      const glm::vec2 scale(float(vw) / float(box.width), float(vh) / float(box.height));
      const glm::vec2 shift(
          (float(vx) + float(vw) * 0.5f - float(box.x) - float(box.width) * 0.5f) * 2.0f /
              float(box.width),
          (float(vy) + float(vh) * 0.5f - float(box.y) - float(box.height) * 0.5f) * 2.0f /
              float(box.height));
      glm::mat4 crop(1);
      crop[0][0] = scale.x;
      crop[1][1] = scale.y;
      crop[3][0] = shift.x;
      crop[3][1] = shift.y;
      viewProjection = crop * viewProjection;
    } else {
      EnsureDepth();
      glViewport(vx, vy, vw, vh);
    }
    if (!meshes.Begin(viewProjection, camera->GetNode().WorldPosition(), lighting)) {
      if (log && !warned) log->Write("[Renderer]", "mesh shader: " + meshes.Error());
      warned = true;
      if (sampled) glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glViewport(0, 0, int(fit.window.x), int(fit.window.y));
      return;
    }
    DrawMeshItems();
    meshes.End();
    if (sampled) worldTarget.End(fbo);
    stats->meshes = int(meshItems.size());
    glViewport(0, 0, int(fit.window.x), int(fit.window.y));
  }

  WorldTarget worldTarget;
  int worldSamples = 0;

  // The window pixels the meshes cover (their boxes through the camera), two pixels wider on
  // each side for the smoothed edge, within `room`; all of `room` when a mesh reaches behind
  // the camera.
  PixelBox ScreenBox(const glm::mat4& viewProjection, const PixelBox& room) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const MeshItem& item : meshItems) {
      glm::vec3 a, b;
      meshes.Bounds(item.renderer->mesh, a, b);
      const glm::mat4 m = viewProjection * item.world;
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y,
                          (corner & 4) ? b.z : a.z);
        const glm::vec4 clip = m * glm::vec4(p, 1);
        if (clip.w <= 1e-4f) return room;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
      }
    }
    if (lo.x > hi.x) return {};
    const auto toX = [&](float ndc) {
      return float(room.x) + (ndc + 1) * 0.5f * float(room.width);
    };
    const auto toY = [&](float ndc) {
      return float(room.y) + (ndc + 1) * 0.5f * float(room.height);
    };
    const int x0 = std::max(room.x, int(std::floor(toX(lo.x))) - 2);
    const int y0 = std::max(room.y, int(std::floor(toY(lo.y))) - 2);
    const int x1 = std::min(room.x + room.width, int(std::ceil(toX(hi.x))) + 2);
    const int y1 = std::min(room.y + room.height, int(std::ceil(toY(hi.y))) + 2);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // Opaque copies of one mesh (the confetti of a win) go in one instanced draw, where the first
  // of them stands in the list; the depth test orders opaque surfaces whatever order they are
  // drawn in. A mesh met once, or a see-through copy, is drawn on its own.
  std::unordered_map<const engine::Mesh*, int> opaqueCopies;
  std::vector<MeshPass::Instance> instances;

  static bool Opaque(const MeshItem& item) {
    return item.renderer->GetMaterial()->color.a * item.alpha >= 0.999f;
  }

  void DrawMeshItems() {
    opaqueCopies.clear();
    for (const MeshItem& item : meshItems)
      if (Opaque(item)) ++opaqueCopies[item.renderer->mesh.get()];
    for (size_t i = 0; i < meshItems.size(); ++i) {
      const MeshItem& item = meshItems[i];
      const engine::Mesh* mesh = item.renderer->mesh.get();
      auto copies = opaqueCopies.find(mesh);
      const bool opaque = Opaque(item);
      if (opaque && copies != opaqueCopies.end() && copies->second < 0)
        continue;  // drawn with the first copy
      if (!opaque || copies == opaqueCopies.end() || copies->second < 2) {
        meshes.Draw(item.renderer->mesh, *item.renderer->GetMaterial(), item.world, item.alpha);
        continue;
      }
      copies->second = -1;
      instances.clear();
      for (size_t j = i; j < meshItems.size(); ++j) {
        const MeshItem& other = meshItems[j];
        if (other.renderer->mesh.get() != mesh || !Opaque(other)) continue;
        const engine::Material& material = *other.renderer->GetMaterial();
        MeshPass::Instance instance;
        instance.model = other.world;
        instance.color = glm::vec4(glm::vec3(material.color), 1);
        instance.emission =
            glm::vec4(material.emissionEnabled ? glm::vec3(material.emissionColor) : glm::vec3(0),
                      material.occlusionStrength);
        instances.push_back(instance);
      }
      meshes.DrawInstances(item.renderer->mesh, instances);
    }
  }

  // ---- the UI ----------------------------------------------------------------------------

  // The canvas (the content's safe area) and the whole window, in canvas units.
  Rect canvasRect, windowRect;

  // A layer over the whole canvas (a screen's background, a dim under a panel) reaches the
  // window's edges, so a window of another shape than the canvas shows no bands beside it.
  Rect ToWindowEdges(const glm::mat4& world, const Rect& r) const {
    const bool turned = std::abs(world[0][1]) > 1e-6f || std::abs(world[1][0]) > 1e-6f;
    if (turned || world[0][0] <= 0 || world[1][1] <= 0) return r;
    const glm::vec2 scale(world[0][0], world[1][1]), shift(world[3][0], world[3][1]);
    const glm::vec2 lo = r.min * scale + shift, hi = r.Max() * scale + shift;
    const float slack = 0.5f;
    if (lo.x > canvasRect.min.x + slack || lo.y > canvasRect.min.y + slack ||
        hi.x < canvasRect.Max().x - slack || hi.y < canvasRect.Max().y - slack)
      return r;
    const glm::vec2 wlo = glm::min(lo, windowRect.min), whi = glm::max(hi, windowRect.Max());
    return {(wlo - shift) / scale, (whi - wlo) / scale};
  }

  void DrawPanel(const Node& node, const glm::mat4& world, const engine::Panel& panel,
                 float alpha) {
    Rect r = ToWindowEdges(world, node.LocalRect());
    glm::vec2 half = r.size * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    float px = pixel / WorldScale(world);
    float radius = std::clamp(panel.cornerRadius, 0.0f, std::min(half.x, half.y));
    if (panel.HasShadow()) {
      float blur = std::max(panel.shadow.blur, px);
      QuadSpec s;
      glm::vec2 sh = half + panel.shadow.spread;
      s.center = r.Center() + panel.shadow.offset;
      s.rect = {s.center - sh - blur, (sh + blur) * 2.0f};
      s.top = s.bottom = Color(glm::vec3(panel.shadow.color), panel.shadow.color.a * alpha);
      s.shape = {sh, radius + panel.shadow.spread, blur};
      // Under an opaque panel the middle of the shadow never shows.
      bool opaque = alpha >= 0.999f && panel.color.a >= 0.999f &&
                    (!panel.gradient || panel.bottomColor.a >= 0.999f);
      if (opaque)
        PushAround(world, s, {r.min + radius + px, r.size - 2 * (radius + px)}, QuadMode::Shadow,
                   0);
      else
        Push(world, s, QuadMode::Shadow, 0);
    }
    bool visibleFill = panel.color.a > 0 || (panel.gradient && panel.bottomColor.a > 0);
    if (!visibleFill && (panel.borderWidth <= 0 || panel.borderColor.a <= 0)) return;
    QuadSpec q;
    q.center = r.Center();
    q.rect = {r.min - px, r.size + 2 * px};
    q.top = Color(glm::vec3(panel.color), panel.color.a * alpha);
    Color bottom = panel.gradient ? panel.bottomColor : panel.color;
    q.bottom = Color(glm::vec3(bottom), bottom.a * alpha);
    q.shape = {half, radius, px};
    q.params.x = panel.borderWidth;
    q.border = Color(glm::vec3(panel.borderColor), panel.borderColor.a * alpha);
    // Only the rim needs the rounded-box shader; the inside is a plain fill.
    float rim = std::max(radius, panel.borderWidth) + 2 * px;
    Rect inside{r.min + rim, r.size - 2 * rim};
    if (inside.size.x > 8 * px && inside.size.y > 8 * px) {
      PushAround(world, q, inside, QuadMode::RoundedRect, 0);
      PushPlain(world, q, inside);
    } else {
      Push(world, q, QuadMode::RoundedRect, 0);
    }
  }

  // A picture set directly wins over a sprite name. The library is asked only while a context is
  // current; callers draw a null result with the white texture, which shows as plain colour.
  PictureRef PictureOf(const PictureRef& picture, const std::string& sprite) {
    if (picture) return picture;
    if (sprite.empty() || !Context::HasCurrent()) return nullptr;
    return engine::PictureLibrary::Current().Find(sprite);
  }

  void DrawImage(const Node& node, const glm::mat4& world, const engine::Image& image,
                 float alpha) {
    Rect r = node.LocalRect();
    PictureRef picture = PictureOf(image.picture, image.sprite);
    GLuint texture = picture ? textures.Texture(picture) : textures.White();
    if (image.preserveAspect && picture && !picture->Empty()) {
      float aspect = float(picture->width) / float(picture->height);
      glm::vec2 size = r.size;
      if (size.x / size.y > aspect)
        size.x = size.y * aspect;
      else
        size.y = size.x / aspect;
      r = {r.Center() - size * 0.5f, size};
    }
    QuadSpec q;
    q.rect = r;
    q.center = r.Center();
    q.top = q.bottom = Color(glm::vec3(image.color), image.color.a * alpha);
    // A radial fill of a picture cuts the picture by the swept angle; one without a picture is
    // the disc (or ring) inside the rectangle, whole or swept.
    const bool radialFill = image.fill == engine::ImageFill::Radial360;
    const bool disc = radialFill && !picture;
    bool radial = radialFill && (disc || image.FillAmount() < 1);
    if (radial) {
      if (image.FillAmount() <= 0) return;
      const glm::vec2 half = disc ? r.size * 0.5f : glm::vec2(1e6f);
      q.shape = {half.x, half.y, disc ? std::max(0.0f, image.ringWidth) : 0.0f,
                 pixel / WorldScale(world)};
      q.params.z = image.fillClockwise ? 1 : 0;
      q.params.w = image.FillAmount();
    }
    Push(world, q, radial ? QuadMode::RadialFill : QuadMode::Textured, texture);
  }

  void DrawNineSlice(const Node& node, const glm::mat4& world, const engine::NineSlice& frameDef,
                     float alpha) {
    PictureRef picture = PictureOf(frameDef.picture, frameDef.sprite);
    GLuint texture = picture ? textures.Texture(picture) : textures.White();
    float w = picture && !picture->Empty() ? float(picture->width) : 1;
    float h = picture && !picture->Empty() ? float(picture->height) : 1;
    Rect r = node.LocalRect();
    const auto& b = frameDef.borders;
    float s = frameDef.borderScale;
    // Corners shrink together when the frame is smaller than its borders.
    float fit = std::min({1.0f, r.size.x / std::max(1e-3f, (b.left + b.right) * s),
                          r.size.y / std::max(1e-3f, (b.bottom + b.top) * s)});
    float xs[4] = {r.min.x, r.min.x + b.left * s * fit, r.Max().x - b.right * s * fit, r.Max().x};
    float ys[4] = {r.min.y, r.min.y + b.bottom * s * fit, r.Max().y - b.top * s * fit, r.Max().y};
    float us[4] = {0, b.left / w, 1 - b.right / w, 1};
    float vs[4] = {1, 1 - b.bottom / h, b.top / h, 0};  // texture rows from the top
    Color color(glm::vec3(frameDef.color), frameDef.color.a * alpha);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        if (row == 1 && col == 1 && !frameDef.fillCenter) continue;
        QuadSpec q;
        q.rect = {{xs[col], ys[row]}, {xs[col + 1] - xs[col], ys[row + 1] - ys[row]}};
        if (q.rect.size.x <= 0 || q.rect.size.y <= 0) continue;
        q.center = q.rect.Center();
        q.uv = {us[col], vs[row + 1], us[col + 1], vs[row]};
        q.top = q.bottom = color;
        Push(world, q, QuadMode::Textured, texture);
      }
  }

  void DrawLayout(const glm::mat4& world, const engine::TextLayout& layout,
                  const engine::Text* offsets, float alpha) {
    float scale = WorldScale(world) / pixel;  // window pixels per node unit
    for (const engine::LaidGlyph& g : layout.glyphs) {
      const engine::FontFace* face = g.face;
      uint32_t glyph = g.glyph;
      if (!face && g.sprite >= 0 && inlinePictures && *inlinePictures) {
        InlineGlyph inlineGlyph = (*inlinePictures)(g.sprite);
        face = inlineGlyph.face;
        glyph = inlineGlyph.glyph;
      }
      if (!face || g.size <= 0) continue;
      // An inline picture keeps within the em its layout gives it (emoji are 1.25 em wide).
      const float size = g.sprite >= 0 ? g.size * 0.8f : g.size;
      float pixels = size * scale;
      if (pixels < 1) continue;
      const GlyphSlot* slot = atlas.Find(*face, glyph, pixels);
      if (!slot || slot->width == 0) continue;
      float perPixel = size / float(slot->pixelSize);  // node units per atlas pixel
      glm::vec2 origin = g.origin;
      if (offsets && g.character >= 0 && g.character < int(layout.characters.size())) {
        int visible = layout.characters[size_t(g.character)].visibleIndex;
        if (visible >= 0) origin += glm::vec2(offsets->CharacterOffset(visible));
      }
      QuadSpec q;
      q.rect = {{origin.x + float(slot->left) * perPixel,
                 origin.y + float(slot->top - slot->height) * perPixel},
                {float(slot->width) * perPixel, float(slot->height) * perPixel}};
      q.center = q.rect.Center();
      q.uv = {slot->u0, slot->v0, slot->u1, slot->v1};
      q.top = q.bottom = Color(glm::vec3(g.color), g.color.a * alpha);
      // A colour picture (an emoji) keeps its own colours; only the label's fade applies.
      const QuadMode mode = slot->color ? QuadMode::Textured : QuadMode::Glyph;
      const GLuint texture = atlas.TextureOf(*slot);
      if (slot->color) q.top = q.bottom = Color(1, 1, 1, g.color.a * alpha);
      if (g.italic) {
        // A slanted quad: the top edge leans right.
        glm::mat4 shear(1);
        shear[1][0] = 0.2f;
        glm::mat4 m = world * glm::translate(glm::mat4(1), glm::vec3(origin, 0)) * shear *
                      glm::translate(glm::mat4(1), glm::vec3(-origin, 0));
        Push(m, q, mode, texture);
      } else {
        Push(world, q, mode, texture);
      }
      ++stats->glyphs;
    }
  }

  void DrawText(const glm::mat4& world, const engine::Text& text, float alpha) {
    DrawLayout(world, text.Layout(), &text, alpha);
  }

  void DrawTextInput(const Node& node, const glm::mat4& parentWorld, const engine::TextInput& input,
                     float alpha) {
    const Node* holder = node.Find("Text");
    const engine::Text* style = holder ? holder->GetComponent<engine::Text>() : nullptr;
    if (!style || !holder->ActiveSelf()) return;
    glm::mat4 world = parentWorld * holder->LocalMatrix();
    Rect area = holder->LocalRect();
    bool focused = input.IsFocused();
    const std::string& text = input.GetText();
    std::u32string chars = text::DecodeUtf8(text);
    int caret = std::clamp(input.Caret(), 0, int(chars.size()));
    std::u32string composition = focused ? text::DecodeUtf8(frame->composition) : std::u32string();
    std::u32string shown = chars;
    shown.insert(size_t(caret), composition);
    bool placeholder = shown.empty();
    std::string shownText = placeholder ? input.placeholder : text::EncodeUtf8(shown);
    engine::TextSettings settings = style->Settings();
    settings.richText = false;
    if (placeholder) settings.color.a *= 0.45f;
    InputText& cached = inputs[node.Id()];
    if (cached.shown != shownText || !(cached.area == area) ||
        cached.layout.glyphs.empty() != shownText.empty()) {
      cached.shown = shownText;
      cached.area = area;
      cached.layout = engine::LayoutText(shownText, settings, area);
    }
    const engine::TextLayout& layout = cached.layout;
    float px = pixel / WorldScale(world);
    auto caretX = [&](int index) {
      if (placeholder || layout.characters.empty()) {
        if (settings.horizontal == engine::HorizontalAlignment::Center) return area.Center().x;
        if (settings.horizontal == engine::HorizontalAlignment::Right) return area.Max().x;
        return area.min.x;
      }
      if (index < int(layout.characters.size())) return layout.characters[size_t(index)].origin.x;
      const auto& last = layout.characters.back();
      return last.origin.x + last.advance;
    };
    float baseline = layout.lines.empty() ? area.Center().y : layout.lines[0].baseline;
    // The baseline of the line that holds character `index` (a text that wraps has several).
    auto baselineAt = [&](int index) {
      if (placeholder || layout.characters.empty()) return baseline;
      const int last = int(layout.characters.size()) - 1;
      return layout.characters[size_t(std::clamp(index, 0, last))].origin.y;
    };
    float ascent = settings.fontSize * 0.8f, descent = settings.fontSize * 0.25f;
    Color accent(0.13f, 0.88f, 0.83f, 1);
    if (focused && input.SelectionAnchor() != input.Caret() && !placeholder) {
      int a = std::min(input.SelectionAnchor(), input.Caret()),
          b = std::max(input.SelectionAnchor(), input.Caret());
      // Characters after the caret moved right by the composition.
      int shift = int(composition.size());
      float x0 = caretX(a >= caret ? a + shift : a), x1 = caretX(b >= caret ? b + shift : b);
      QuadSpec sel;
      sel.rect = {{x0, baseline - descent}, {x1 - x0, ascent + descent}};
      sel.center = sel.rect.Center();
      sel.top = sel.bottom = Color(glm::vec3(accent), 0.35f * alpha);
      sel.shape = {sel.rect.size * 0.5f, 6, px};
      Push(world, sel, QuadMode::RoundedRect, 0);
    }
    DrawLayout(world, layout, nullptr, alpha);
    if (!composition.empty()) {
      float x0 = caretX(caret), x1 = caretX(caret + int(composition.size()));
      QuadSpec line;
      line.rect = {{x0, baselineAt(caret) - descent * 0.6f}, {x1 - x0, 3}};
      line.center = line.rect.Center();
      line.top = line.bottom = Color(glm::vec3(settings.color), alpha);
      line.shape = {line.rect.size * 0.5f, 1, px};
      Push(world, line, QuadMode::RoundedRect, 0);
    }
    // The caret blinks: on for 0.55 s, off for 0.45 s.
    if (focused && std::fmod(frame->realTime, 1.0) < engine::TextInput::kCaretOnSeconds) {
      const int at = caret + int(composition.size());
      float x = caretX(at);
      QuadSpec bar;
      // At the end of the text the caret stands after the last character, on its line.
      bar.rect = {{x - 2, baselineAt(at) - descent}, {4, ascent + descent}};
      bar.center = bar.rect.Center();
      bar.top = bar.bottom = Color(glm::vec3(accent), alpha);
      bar.shape = {bar.rect.size * 0.5f, 2, px};
      Push(world, bar, QuadMode::RoundedRect, 0);
    }
  }

  void DrawParticles(const Node& node, const glm::mat4& world,
                     const engine::ParticleEmitter& emitter, float alpha) {
    emitter.Evaluate(frame->gameTime, particles);
    if (particles.empty()) return;
    const engine::CanvasFit& fit = frame->fit;
    bool inWorld = !node.IsUi();
    if (inWorld && !camera) return;
    // Canvas units per world unit at distance 1. A canvas 900 high seen at 90 degrees gives 450 /
    // tan 45 = 450, so a particle of size 2 at distance 10 is 90 units wide.
    float focal =
        inWorld ? (fit.canvas.y * 0.5f) / std::tan(glm::radians(camera->fieldOfView) * 0.5f) : 1;
    for (const engine::Particle& p : particles) {
      glm::mat4 m = world;
      float size = p.size;
      glm::vec2 at = p.position;
      if (inWorld) {
        // Into the canvas through the camera, sized by its distance.
        glm::vec3 w = glm::vec3(world * glm::vec4(p.position, 0, 1));
        glm::vec3 v = camera->WorldToViewport(w, fit.Aspect());
        // Dropping particles at or before the near plane also keeps the division by distance below
        // in order.
        if (v.z <= camera->nearPlane) continue;
        // The viewport runs from 0 to 1, while canvas positions are measured from its centre.
        at = (glm::vec2(v) - 0.5f) * fit.canvas;
        size = p.size * focal / v.z;
        // The position is in canvas units by now, so the node's transform must not be applied a
        // second time.
        m = glm::mat4(1);
      }
      float px = pixel / WorldScale(m);
      QuadSpec q;
      glm::vec2 half = emitter.settings.shape == engine::ParticleShape::Ribbon
                           ? glm::vec2(size * 0.5f, size * 0.22f)
                           : glm::vec2(size * 0.5f);
      q.center = at;
      // A pixel of margin for the soft edge, as for panels.
      q.rect = {at - half - px, (half + px) * 2.0f};
      q.rotation = p.rotation;
      q.top = q.bottom = Color(glm::vec3(p.color), p.color.a * alpha);
      if (emitter.settings.shape == engine::ParticleShape::Circle) {
        q.shape = {half, std::min(half.x, half.y), px};  // a box rounded all the way
        Push(m, q, QuadMode::RoundedRect, 0);
      } else {
        q.shape = {half, std::min(half.x, half.y) * 0.3f, px};
        Push(m, q, QuadMode::RoundedRect, 0);
      }
      ++stats->particles;
    }
  }

  // The last node in drawing order that hides the whole window: an opaque panel with square
  // corners reaching every edge, not clipped, not turned (a card's or the game over's
  // backdrop). Nothing drawn before it can be seen, the world under it included.
  const Node* cover = nullptr;
  bool hidden = false;  // walking what the cover hides

  bool Covers(const Node& node, const glm::mat4& world, const engine::Panel& panel,
              float alpha) const {
    if (alpha < 0.999f || panel.color.a < 0.999f || panel.cornerRadius > 0.0f) return false;
    if (panel.gradient && panel.bottomColor.a < 0.999f) return false;
    if (std::abs(world[0][1]) > 1e-6f || std::abs(world[1][0]) > 1e-6f) return false;
    const Rect r = ToWindowEdges(world, node.LocalRect());
    const glm::vec2 scale(world[0][0], world[1][1]), shift(world[3][0], world[3][1]);
    const glm::vec2 lo = r.min * scale + shift, hi = r.Max() * scale + shift;
    const float slack = 0.5f;
    return lo.x <= windowRect.min.x + slack && lo.y <= windowRect.min.y + slack &&
           hi.x >= windowRect.Max().x - slack && hi.y >= windowRect.Max().y - slack;
  }

  void FindCover(const Node& node, const glm::mat4& parent, float parentAlpha, bool clipped) {
    if (!node.ActiveSelf()) return;
    const glm::mat4 world = parent * node.LocalMatrix();
    const float alpha = GroupAlpha(node, parentAlpha);
    if (alpha <= 0.001f) return;
    if (node.IsUi() && !clipped)
      if (const auto* panel = node.GetComponent<engine::Panel>();
          panel && Covers(node, world, *panel, alpha))
        cover = &node;
    clipped = clipped || node.GetComponent<engine::ScrollView>() != nullptr;
    for (const auto& child : node.Children()) FindCover(*child, world, alpha, clipped);
  }

  void WalkUi(const Node& node, const Walk& parent) {
    if (!node.ActiveSelf()) return;
    if (&node == cover) hidden = false;
    if (&node == worldAnchor && !worldDrawn) {
      if (hidden)
        worldDrawn = true;
      else
        DrawWorldHere();
    }
    Walk here;
    here.world = parent.world * node.LocalMatrix();
    here.alpha = GroupAlpha(node, parent.alpha);
    here.clip = parent.clip;
    if (here.alpha <= 0.001f) return;
    if (here.clip && (here.clip->width <= 0 || here.clip->height <= 0)) return;
    batch.SetClip(here.clip);
    bool drew = false;
    if (node.IsUi() && !hidden) {
      if (auto* panel = node.GetComponent<engine::Panel>()) {
        DrawPanel(node, here.world, *panel, here.alpha);
        drew = true;
      }
      if (auto* image = node.GetComponent<engine::Image>()) {
        DrawImage(node, here.world, *image, here.alpha);
        drew = true;
      }
      if (auto* frameDef = node.GetComponent<engine::NineSlice>()) {
        DrawNineSlice(node, here.world, *frameDef, here.alpha);
        drew = true;
      }
      // The label of a text input is drawn by the input, with what is typed.
      bool inputLabel = node.Parent() && node.Parent()->GetComponent<engine::TextInput>() &&
                        node.Name() == "Text";
      if (auto* text = node.GetComponent<engine::Text>(); text && !inputLabel) {
        DrawText(here.world, *text, here.alpha);
        drew = true;
      }
    }
    if (auto* emitter = node.GetComponent<engine::ParticleEmitter>(); emitter && !hidden)
      DrawParticles(node, here.world, *emitter, here.alpha);
    if (drew) ++stats->uiNodes;
    if (auto* scroll = node.GetComponent<engine::ScrollView>())
      here.clip = ClipOf(node, here.world, scroll->Viewport(), here.clip);
    for (const auto& child : node.Children()) WalkUi(*child, here);
    if (auto* input = node.GetComponent<engine::TextInput>(); input && !hidden) {
      batch.SetClip(here.clip);
      DrawTextInput(node, here.world, *input, here.alpha);
    }
  }
};

SceneRenderer::SceneRenderer(Log* log) : _impl(std::make_unique<Impl>()) {
  _impl->log = log;
  if (log && !_impl->batch.Ready()) log->Write("[Renderer]", "UI shader: " + _impl->batch.Error());
}

// Repeats the constructor's shader message, so a log attached later still learns of a failed UI
// program.
void SceneRenderer::SetLog(Log* log) {
  _impl->log = log;
  if (log && !_impl->batch.Ready()) log->Write("[Renderer]", "UI shader: " + _impl->batch.Error());
}

void SceneRenderer::SetWorldSamples(int samples) {
  if (samples < 0) {
    const std::string name = DeviceName();
    const bool software = name.find("llvmpipe") != std::string::npos ||
                          name.find("softpipe") != std::string::npos ||
                          name.find("SwiftShader") != std::string::npos;
    samples = software ? 0 : 4;
  }
  _impl->worldSamples = samples;
}

int SceneRenderer::WorldSamples() const {
  return _impl->worldSamples;
}

// Building the mesh program ahead spares the first world that wait. The result is not looked at
// here; DrawWorld reports a failure when it first needs the program.
void SceneRenderer::BuildRemaining() {
  _impl->meshes.Build();
}

SceneRenderer::~SceneRenderer() = default;

// A width or height of zero or less drops the target and sends drawing to the window. The depth
// buffer is not made here but by EnsureDepth.
void SceneRenderer::SetOffscreenSize(int width, int height) {
  Impl& impl = *_impl;
  if (width == impl.fboWidth && height == impl.fboHeight) return;
  impl.ReleaseTarget();
  if (width <= 0 || height <= 0) return;
  glGenFramebuffers(1, &impl.fbo);
  glGenRenderbuffers(1, &impl.colorBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, impl.colorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, impl.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            impl.colorBuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (impl.log)
      impl.log->Write("[Renderer]", "offscreen framebuffer incomplete; drawing into the window");
    // The size stays zero, so the next call tries again even with the same numbers.
    impl.ReleaseTarget();
  } else {
    impl.fboWidth = width;
    impl.fboHeight = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool SceneRenderer::Ready() const {
  return _impl->batch.Ready();
}

void SceneRenderer::ContextLost() {
  if (_lost) return;
  _impl->Abandon();
  _lost = true;
}

void SceneRenderer::ContextRestored() {
  // Told only that a new context exists: the old one's names mean nothing in it either.
  if (!_lost) _impl->Abandon();
  Log* log = _impl->log;
  const int samples = _impl->worldSamples;
  const int width = _impl->fboWidth, height = _impl->fboHeight;
  _impl->fboWidth = _impl->fboHeight = 0;
  // A renderer of its own in the new context: nothing of the old one is taken over, so a
  // picture's slot from before names a texture table that is gone and the picture is uploaded.
  _impl = std::make_unique<Impl>();
  _lost = false;
  _impl->worldSamples = samples;
  SetOffscreenSize(width, height);
  SetLog(log);
}

void SceneRenderer::Render(const FrameInputs& frame) {
  Impl& impl = *_impl;
  _stats = {};
  if (_lost) return;
  impl.stats = &_stats;
  impl.frame = &frame;
  impl.inlinePictures = &inlinePictures;
  impl.pixel = 1.0f / std::max(1e-6f, frame.fit.scale);
  impl.batch.ResetStats();
  impl.gl.ResetCounts();
  impl.meshes.ResetStats();
  glBindFramebuffer(GL_FRAMEBUFFER, impl.fbo);
  glViewport(0, 0, int(frame.fit.window.x), int(frame.fit.window.y));
  glDisable(GL_SCISSOR_TEST);
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!Ready()) return;
  impl.PrepareWorld();
  // The UI in canvas points: origin at the canvas centre, y up, the canvas fitted in the window.
  const engine::CanvasFit& fit = frame.fit;
  float left = -fit.offset.x / fit.scale - fit.canvas.x * 0.5f;
  float right = (fit.window.x - fit.offset.x) / fit.scale - fit.canvas.x * 0.5f;
  float bottom = fit.canvas.y * 0.5f - (fit.window.y - fit.offset.y) / fit.scale;
  float top = fit.canvas.y * 0.5f + fit.offset.y / fit.scale;
  impl.projection = glm::ortho(left, right, bottom, top);
  impl.canvasRect = {-fit.canvas * 0.5f, fit.canvas};
  impl.windowRect = {{left, bottom}, {right - left, top - bottom}};
  impl.cover = nullptr;
  for (engine::Node* root : frame.roots)
    if (root && root->ActiveInHierarchy()) impl.FindCover(*root, glm::mat4(1), 1, false);
  impl.hidden = impl.cover != nullptr;
  impl.batch.Begin(impl.projection);
  for (engine::Node* root : frame.roots)
    if (root && root->ActiveInHierarchy()) impl.WalkUi(*root, Walk{});
  impl.batch.End();
  impl.batch.EndFrame();
  impl.atlas.EndFrame();
  _stats.drawCalls = impl.batch.DrawCalls() + impl.meshes.DrawCalls();
  _stats.quads = impl.batch.Quads();
  _stats.stateRequests = impl.gl.Requests();
  _stats.stateChanges = impl.gl.Changes();
  // What pictures and meshes went since is freed now and then.
  if (++impl.frames % 120 == 0) {
    impl.meshes.Sweep();
    impl.textures.Sweep();
  }
}

// Returns RGBA bytes with the top row first. The read waits for drawing to finish and leaves the
// renderer's framebuffer bound.
std::vector<uint8_t> SceneRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, _impl->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows start at the bottom.
  std::vector<uint8_t> flipped(pixels.size());
  // With a height of 3, output row 0 is copied from GL row 2 and row 2 from GL row 0.
  size_t row = size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.data() + size_t(height - 1 - y) * row, row,
                flipped.data() + size_t(y) * row);
  return flipped;
}

// Blocks until GL has carried out everything sent so far.
void SceneRenderer::Finish() const {
  glFinish();
}

std::string SceneRenderer::DeviceName() const {
  // GL returns null here when the query fails, for instance without a current context.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "unknown";
}

}  // namespace quillora::renderer
