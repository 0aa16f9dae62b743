#pragma once
// Tweens of scene nodes: moves, turns, scales, fades, colours, sizes, scrolls, fills and
// per-letter offsets. Each is made on the current engine's tween manager with the node as its
// target, so Kill(&node) stops them and a node that goes takes its tweens with it. Settings
// (ease, delay, loops, callbacks) are chained on the returned tween as usual.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/color.h"
#include "engine/scene/scroll_view.h"
#include "engine/tweens/tween.h"

namespace quillora::engine {

class Node;
class TweenManager;

namespace node_tweens {

// Moves: the UI anchored position, one of its axes, the 3D local position, one local axis
// (0 x, 1 y, 2 z) and the world position.
Tween MoveAnchored(Node& node, glm::vec2 to, double duration);
Tween MoveAnchoredX(Node& node, float to, double duration);
Tween MoveAnchoredY(Node& node, float to, double duration);
Tween MoveLocal(Node& node, glm::vec3 to, double duration);
Tween MoveLocalAxis(Node& node, int axis, float to, double duration);
Tween MoveLocalAxisFromTo(Node& node, int axis, float from, float to, double duration);
Tween MoveWorld(Node& node, glm::vec3 to, double duration);
// Adds `delta` to the local position over the duration, blending with other moves.
Tween MoveLocalBy(Node& node, glm::vec3 delta, double duration);
// Runs the local position along a Catmull-Rom curve through `points`.
Tween PathLocal(Node& node, std::vector<glm::vec3> points, double duration, bool closed = true,
                int resolution = 10);

// Turns: to a local rotation (the shortest way), to local Euler angles (each angle the shortest
// way), or by `degrees` about a local axis on top of the rotation at the start (several full
// turns are fine).
Tween Rotate(Node& node, const glm::quat& to, double duration);
Tween RotateEuler(Node& node, glm::vec3 toDegrees, double duration);
Tween RotateEulerFromTo(Node& node, glm::vec3 fromDegrees, glm::vec3 toDegrees, double duration);
Tween Turn(Node& node, glm::vec3 axis, float degrees, double duration);
Tween WorldRotate(Node& node, const glm::quat& to, double duration);

Tween Scale(Node& node, glm::vec3 to, double duration);
Tween Scale(Node& node, float to, double duration);
Tween ScaleFromTo(Node& node, glm::vec3 from, glm::vec3 to, double duration);
// Scales one axis (0 x, 1 y, 2 z).
Tween ScaleAxis(Node& node, int axis, float to, double duration);

// Shakes and punches of the local rotation (Euler degrees), scale and position.
Tween ShakeRotation(Node& node, double duration, glm::vec3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakePosition(Node& node, double duration, glm::vec3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween PunchRotation(Node& node, glm::vec3 punch, double duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchScale(Node& node, glm::vec3 punch, double duration, int vibrato = 10,
                 float elasticity = 1);
Tween PunchPosition(Node& node, glm::vec3 punch, double duration, int vibrato = 10,
                    float elasticity = 1);

// The alpha of the node's opacity group (one is added when it has none).
Tween Fade(Node& node, float to, double duration);
Tween FadeFromTo(Node& node, float from, float to, double duration);
// Colours and alphas of the node's text, image, or material (the renderer's material).
Tween TextColor(Node& node, const Color& to, double duration);
Tween TextAlpha(Node& node, float to, double duration);
Tween ImageColor(Node& node, const Color& to, double duration);
Tween ImageAlpha(Node& node, float to, double duration);
Tween MaterialColor(Node& node, const Color& to, double duration);
Tween ImageFill(Node& node, float to, double duration);

// The UI rectangle's size, width or height.
Tween Size(Node& node, glm::vec2 to, double duration);
Tween Width(Node& node, float to, double duration);
Tween Height(Node& node, float to, double duration);
Tween HeightFromTo(Node& node, float from, float to, double duration);

// The node's scroll view: the vertical position (1 is the top) and the insets.
Tween ScrollVertical(Node& node, float to, double duration);
Tween ScrollInsetsTo(Node& node, const ScrollInsets& to, double duration);

// One visible letter's offset of the node's text (index as in LaidCharacter::visibleIndex).
Tween CharacterOffset(Node& node, int visibleIndex, glm::vec3 to, double duration);
Tween PunchCharacter(Node& node, int visibleIndex, glm::vec3 punch, double duration,
                     int vibrato = 10, float elasticity = 1);

}  // namespace node_tweens
}  // namespace quillora::engine
