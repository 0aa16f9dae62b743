/*
 * Builds tweens that animate one property of a node or of a component it carries: position,
 * rotation, scale, colour, opacity, size, scroll or letter offset. A function wraps the property
 * in a setter lambda, usually with a getter for the start value, and passes them to the engine's
 * TweenManager. The tween then goes through On, which keys it on the node and, for component
 * properties, on the component too. The lambdas hold raw pointers to these, so that keying is what
 * stops a tween before its object's memory goes. Where a needed component is absent, the function
 * returns a default-constructed Tween and registers nothing, except that the fades add their own
 * OpacityGroup.
 */
#include "engine/scene/node_tweens.h"

#include <memory>

#include "engine/engine.h"
#include "engine/scene/image.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/text_label.h"

namespace quillora::engine::node_tweens {
namespace {

// Looked up afresh for each new tween and not cached, so the tween goes to the manager of whatever
// is current at that moment.
TweenManager& Tweens() {
  return Current().Tweens();
}

// Every tween here is killed with its node; one that animates a component (`part`) is also
// killed with that component, so removing the component stops it.
Tween On(Node& node, Tween tween, const Component* part = nullptr) {
  // The key is the node's address, the same pointer NodeGone passes to Kill when the node is
  // freed. A tween that skips this step would go on calling lambdas with a dangling node pointer.
  tween.SetTarget(&node);
  // `part` is typed as Component so that its address equals the `this` that ~Component hands to
  // AnimatedGone. The node key alone is not enough, since RemoveComponent can free the component
  // while the node lives on.
  if (part) tween.SetLifetime(part);
  return tween;
}

// Animates from whatever the getter returns when the tween reads its start value. Callers spell
// out T, which lets their lambdas, and a Color passed as `to`, convert to the parameter types.
template <class T>
Tween ValueTo(Node& node, Getter<T> get, Setter<T> set, T to, double duration,
              const Component* part = nullptr) {
  return On(node, Tweens().To<T>(std::move(get), std::move(set), to, duration), part);
}

// Takes no getter: the caller fixes the start, so the property's present value plays no part.
template <class T>
Tween ValueFromTo(Node& node, Setter<T> set, T from, T to, double duration,
                  const Component* part = nullptr) {
  return On(node, Tweens().FromTo<T>(std::move(set), from, to, duration), part);
}

// Returns a copy of `v` with one component replaced: {1, 2, 3} with axis 1 and value 9 gives {1,
// 9, 3}. The index is clamped to 0..2, so the write stays inside the vector.
glm::vec3 WithAxis(glm::vec3 v, int axis, float value) {
  v[axis < 0 ? 0 : (axis > 2 ? 2 : axis)] = value;
  return v;
}

}  // namespace

// ---- moves -------------------------------------------------------------------------------

Tween MoveAnchored(Node& node, glm::vec2 to, double duration) {
  // The lambdas outlive this call and copy the pointer. It stays valid as long as the node does,
  // because a Node cannot be copied and its children are held by unique_ptr, so reparenting does
  // not change its address.
  Node* n = &node;
  return ValueTo<glm::vec2>(
      node, [n] { return n->AnchoredPosition(); }, [n](glm::vec2 v) { n->SetAnchoredPosition(v); },
      to, duration);
}

Tween MoveAnchoredX(Node& node, float to, double duration) {
  Node* n = &node;
  return ValueTo<float>(
      node, [n] { return n->AnchoredPosition().x; },
      [n](float x) {
        // y is read again at each step and not captured once, so a MoveAnchoredY tween can run at
        // the same time. If that one has brought y to 7 when x reaches 40, this writes {40, 7}.
        n->SetAnchoredPosition({x, n->AnchoredPosition().y});
      },
      to, duration);
}

Tween MoveAnchoredY(Node& node, float to, double duration) {
  Node* n = &node;
  return ValueTo<float>(
      node, [n] { return n->AnchoredPosition().y; },
      [n](float y) {
        n->SetAnchoredPosition({n->AnchoredPosition().x, y});
      },
      to, duration);
}

// Writes all three axes at each step, so it competes with a MoveLocalAxis tween on the same node.
// Use the single-axis form when axes need separate timing.
Tween MoveLocal(Node& node, glm::vec3 to, double duration) {
  Node* n = &node;
  return ValueTo<glm::vec3>(
      node, [n] { return n->LocalPosition(); }, [n](glm::vec3 v) { n->SetLocalPosition(v); }, to,
      duration);
}

// The position is read anew inside the setter and only one component is replaced, so tweens on
// different axes can overlap.
Tween MoveLocalAxis(Node& node, int axis, float to, double duration) {
  Node* n = &node;
  return ValueTo<float>(
      node, [n, axis] { return n->LocalPosition()[axis]; },
      [n, axis](float v) { n->SetLocalPosition(WithAxis(n->LocalPosition(), axis, v)); }, to,
      duration);
}

Tween MoveLocalAxisFromTo(Node& node, int axis, float from, float to, double duration) {
  Node* n = &node;
  return ValueFromTo<float>(
      node, [n, axis](float v) { n->SetLocalPosition(WithAxis(n->LocalPosition(), axis, v)); },
      from, to, duration);
}

Tween MoveWorld(Node& node, glm::vec3 to, double duration) {
  Node* n = &node;
  return ValueTo<glm::vec3>(
      node, [n] { return n->WorldPosition(); }, [n](glm::vec3 v) { n->SetWorldPosition(v); }, to,
      duration);
}

Tween MoveLocalBy(Node& node, glm::vec3 delta, double duration) {
  Node* n = &node;
  // BlendBy takes a change where To takes an end value, so this calls On directly and bypasses
  // ValueTo.
  return On(node, Tweens().BlendBy<glm::vec3>([n] { return n->LocalPosition(); },
                                              [n](glm::vec3 v) { n->SetLocalPosition(v); }, delta,
                                              duration));
}

Tween PathLocal(Node& node, std::vector<glm::vec3> points, double duration, bool closed,
                int resolution) {
  Node* n = &node;
  // Path receives a setter but no getter, so the node's present position does not enter the curve.
  // A caller that wants to start from there must put it in `points`.
  return On(node, Tweens().Path([n](glm::vec3 v) { n->SetLocalPosition(v); }, std::move(points),
                                duration, closed, resolution));
}

// ---- turns -------------------------------------------------------------------------------

Tween Rotate(Node& node, const glm::quat& to, double duration) {
  // A quaternion stores an orientation and not a count of turns, so a target of 360 degrees is the
  // same as 0. Turn is the one to use for full spins.
  Node* n = &node;
  return ValueTo<glm::quat>(
      node, [n] { return n->LocalRotation(); }, [n](glm::quat q) { n->SetLocalRotation(q); }, to,
      duration);
}

Tween RotateEuler(Node& node, glm::vec3 toDegrees, double duration) {
  Node* n = &node;
  // LocalEulerAngles reads back in [0, 360), so a node set to -10 degrees starts from 350. The
  // angles go to EulerTo and not to the plain vec3 To.
  return On(node,
            Tweens().EulerTo([n] { return n->LocalEulerAngles(); },
                             [n](glm::vec3 e) { n->SetLocalEulerAngles(e); }, toDegrees, duration));
}

Tween RotateEulerFromTo(Node& node, glm::vec3 fromDegrees, glm::vec3 toDegrees, double duration) {
  Node* n = &node;
  // Nothing is read back here, so the angles are used as given and not folded into [0, 360): from
  // 0 to 720 passes through two full turns.
  return ValueFromTo<glm::vec3>(
      node, [n](glm::vec3 e) { n->SetLocalEulerAngles(e); }, fromDegrees, toDegrees, duration);
}

// Tweens an angle and not an orientation, which is what allows more than one full turn. The start
// rotation sits in a shared_ptr because the getter writes it, the setter reads it, and both
// outlive this call.
Tween Turn(Node& node, glm::vec3 axis, float degrees, double duration) {
  Node* n = &node;
  // angleAxis needs a unit axis. The axis must not be zero, as a zero vector has no direction to
  // normalize.
  glm::vec3 unit = glm::normalize(axis);
  // The rotation at the start (after any delay), read when the tween reads its start value.
  auto start = std::make_shared<glm::quat>(node.LocalRotation());
  return ValueTo<float>(
      node,
      [n, start] {
        *start = n->LocalRotation();
        // The tweened value is the angle turned so far, so it begins at 0 whatever rotation the
        // node has.
        return 0.0f;
      },
      [n, start, unit](float angle) {
        // Computed from the stored start and not from the last step, so rounding errors do not
        // build up. Multiplying on the right turns about the node's own axis as it stood at the
        // start. With `degrees` at 720, the node is back at its start rotation when the angle
        // reaches 360, and again at the end.
        n->SetLocalRotation(*start * glm::angleAxis(glm::radians(angle), unit));
      },
      degrees, duration);
}

Tween WorldRotate(Node& node, const glm::quat& to, double duration) {
  Node* n = &node;
  return ValueTo<glm::quat>(
      node, [n] { return n->WorldRotation(); }, [n](glm::quat q) { n->SetWorldRotation(q); }, to,
      duration);
}

Tween Scale(Node& node, glm::vec3 to, double duration) {
  Node* n = &node;
  return ValueTo<glm::vec3>(
      node, [n] { return n->LocalScale(); }, [n](glm::vec3 s) { n->SetLocalScale(s); }, to,
      duration);
}

Tween Scale(Node& node, float to, double duration) {
  return Scale(node, glm::vec3(to), duration);
}

Tween ScaleFromTo(Node& node, glm::vec3 from, glm::vec3 to, double duration) {
  Node* n = &node;
  return ValueFromTo<glm::vec3>(
      node, [n](glm::vec3 s) { n->SetLocalScale(s); }, from, to, duration);
}

Tween ScaleAxis(Node& node, int axis, float to, double duration) {
  Node* n = &node;
  return ValueTo<float>(
      node, [n, axis] { return n->LocalScale()[axis]; },
      [n, axis](float v) { n->SetLocalScale(WithAxis(n->LocalScale(), axis, v)); }, to, duration);
}

// ---- shakes and punches ------------------------------------------------------------------

Tween ShakeRotation(Node& node, double duration, glm::vec3 strength, int vibrato, float randomness,
                    bool fadeOut) {
  Node* n = &node;
  // `strength` is in degrees here, since the values shaken are Euler angles; in ShakePosition it
  // is in local position units.
  return On(node, Tweens().Shake([n] { return n->LocalEulerAngles(); },
                                 [n](glm::vec3 e) { n->SetLocalEulerAngles(e); }, duration,
                                 strength, vibrato, randomness, fadeOut));
}

Tween ShakePosition(Node& node, double duration, glm::vec3 strength, int vibrato, float randomness,
                    bool fadeOut) {
  Node* n = &node;
  return On(node, Tweens().Shake([n] { return n->LocalPosition(); },
                                 [n](glm::vec3 p) { n->SetLocalPosition(p); }, duration, strength,
                                 vibrato, randomness, fadeOut));
}

Tween PunchRotation(Node& node, glm::vec3 punch, double duration, int vibrato, float elasticity) {
  Node* n = &node;
  // The base angles come from [0, 360) and a punch may push them past that range. This does no
  // harm to the pose: 350 plus 20 gives 370, the same orientation as 10.
  return On(node, Tweens().Punch([n] { return n->LocalEulerAngles(); },
                                 [n](glm::vec3 e) { n->SetLocalEulerAngles(e); }, punch, duration,
                                 vibrato, elasticity));
}

Tween PunchScale(Node& node, glm::vec3 punch, double duration, int vibrato, float elasticity) {
  Node* n = &node;
  return On(node, Tweens().Punch([n] { return n->LocalScale(); },
                                 [n](glm::vec3 s) { n->SetLocalScale(s); }, punch, duration,
                                 vibrato, elasticity));
}

Tween PunchPosition(Node& node, glm::vec3 punch, double duration, int vibrato, float elasticity) {
  Node* n = &node;
  return On(node, Tweens().Punch([n] { return n->LocalPosition(); },
                                 [n](glm::vec3 p) { n->SetLocalPosition(p); }, punch, duration,
                                 vibrato, elasticity));
}

// ---- opacity and colour ------------------------------------------------------------------

Tween Fade(Node& node, float to, double duration) {
  // The group is added at the call, even if the tween is delayed. Its alpha multiplies into the
  // opacity of the node's descendants too, unless a group below ignores its parents. The pointer
  // stays good when more components are added, because the node holds them through unique_ptr.
  auto* group = &node.GetOrAddComponent<OpacityGroup>();
  return ValueTo<float>(
      node, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to, duration,
      group);
}

Tween FadeFromTo(Node& node, float from, float to, double duration) {
  auto* group = &node.GetOrAddComponent<OpacityGroup>();
  return ValueFromTo<float>(
      node, [group](float a) { group->alpha = a; }, from, to, duration, group);
}

Tween TextColor(Node& node, const Color& to, double duration) {
  auto* text = node.GetComponent<Text>();
  // Only this node is searched, not its children.
  if (!text) return {};
  // All four channels are written, alpha included, so this competes with a TextAlpha tween on the
  // same label.
  return ValueTo<glm::vec4>(
      node, [text] { return text->GetColor(); }, [text](glm::vec4 c) { text->SetColor(c); }, to,
      duration, text);
}

Tween TextAlpha(Node& node, float to, double duration) {
  auto* text = node.GetComponent<Text>();
  if (!text) return {};
  return ValueTo<float>(
      node, [text] { return text->Alpha(); }, [text](float a) { text->SetAlpha(a); }, to, duration,
      text);
}

Tween ImageColor(Node& node, const Color& to, double duration) {
  auto* image = node.GetComponent<Image>();
  if (!image) return {};
  return ValueTo<glm::vec4>(
      node, [image] { return image->color; }, [image](glm::vec4 c) { image->color = c; }, to,
      duration, image);
}

Tween ImageAlpha(Node& node, float to, double duration) {
  auto* image = node.GetComponent<Image>();
  if (!image) return {};
  // Touches only the alpha channel and leaves red, green and blue to other code; an ImageColor
  // tween running alongside would write alpha as well.
  return ValueTo<float>(
      node, [image] { return image->color.a; }, [image](float a) { image->color.a = a; }, to,
      duration, image);
}

Tween MaterialColor(Node& node, const Color& to, double duration) {
  auto* renderer = node.GetComponent<MeshRenderer>();
  // Both are checked up front, as the lambdas below use the material without a null test.
  if (!renderer || !renderer->GetMaterial()) return {};
  // The material the renderer draws now (shared or its own); the tween holds it as it runs.
  std::shared_ptr<Material> material = renderer->MaterialRef();
  // If the material is shared, whatever else draws with it changes colour too. The lambdas keep
  // this material, so giving the renderer another one midway does not redirect the tween; removing
  // the renderer ends it.
  return ValueTo<glm::vec4>(
      node, [material] { return material->color; },
      [material](glm::vec4 c) { material->color = c; }, to, duration, renderer);
}

Tween ImageFill(Node& node, float to, double duration) {
  auto* image = node.GetComponent<Image>();
  if (!image) return {};
  return ValueTo<float>(
      node, [image] { return image->FillAmount(); }, [image](float f) { image->SetFillAmount(f); },
      to, duration, image);
}

// ---- sizes and scrolling -----------------------------------------------------------------

Tween Size(Node& node, glm::vec2 to, double duration) {
  Node* n = &node;
  // `to` is the resulting size, not the size delta. The two differ when the anchors are stretched:
  // across a parent 400 wide, a delta of -40 means a width of 360.
  return ValueTo<glm::vec2>(
      node, [n] { return n->Size(); }, [n](glm::vec2 s) { n->SetSize(s); }, to, duration);
}

Tween Width(Node& node, float to, double duration) {
  Node* n = &node;
  return ValueTo<float>(
      node, [n] { return n->Size().x; }, [n](float w) { n->SetWidth(w); }, to, duration);
}

Tween Height(Node& node, float to, double duration) {
  Node* n = &node;
  return ValueTo<float>(
      node, [n] { return n->Size().y; }, [n](float h) { n->SetHeight(h); }, to, duration);
}

Tween HeightFromTo(Node& node, float from, float to, double duration) {
  Node* n = &node;
  return ValueFromTo<float>(
      node, [n](float h) { n->SetHeight(h); }, from, to, duration);
}

Tween ScrollVertical(Node& node, float to, double duration) {
  auto* scroll = node.GetComponent<ScrollView>();
  if (!scroll) return {};
  return ValueTo<float>(
      node, [scroll] { return scroll->VerticalPosition(); },
      [scroll](float v) { scroll->SetVerticalPosition(v); }, to, duration, scroll);
}

Tween ScrollInsetsTo(Node& node, const ScrollInsets& to, double duration) {
  auto* scroll = node.GetComponent<ScrollView>();
  if (!scroll) return {};
  // Packs the four insets into one vector so that a single tween moves them together.
  auto pack = [](const ScrollInsets& i) { return glm::vec4(i.top, i.bottom, i.left, i.right); };
  return ValueTo<glm::vec4>(
      node, [scroll, pack] { return pack(scroll->Insets()); },
      [scroll](glm::vec4 v) {
        // The braces fill by position, so the order must match `pack`: x top, y bottom, z left, w
        // right. Changing one without the other would swap edges.
        scroll->SetInsets({v.x, v.y, v.z, v.w});
      },
      pack(to), duration, scroll);
}

// ---- letters -----------------------------------------------------------------------------

Tween CharacterOffset(Node& node, int visibleIndex, glm::vec3 to, double duration) {
  auto* text = node.GetComponent<Text>();
  if (!text) return {};
  // The index is captured, not the letter, so the tween keeps addressing that position even if the
  // label's text changes while it runs.
  return ValueTo<glm::vec3>(
      node, [text, visibleIndex] { return text->CharacterOffset(visibleIndex); },
      [text, visibleIndex](glm::vec3 o) { text->SetCharacterOffset(visibleIndex, o); }, to,
      duration, text);
}

Tween PunchCharacter(Node& node, int visibleIndex, glm::vec3 punch, double duration, int vibrato,
                     float elasticity) {
  auto* text = node.GetComponent<Text>();
  if (!text) return {};
  // `text` is passed as the part because the lambdas hold a raw pointer to it, and the label can
  // be removed while the node remains.
  return On(node,
            Tweens().Punch(
                [text, visibleIndex] { return text->CharacterOffset(visibleIndex); },
                [text, visibleIndex](glm::vec3 o) { text->SetCharacterOffset(visibleIndex, o); },
                punch, duration, vibrato, elasticity),
            text);
}

}  // namespace quillora::engine::node_tweens
