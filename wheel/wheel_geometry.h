#pragma once
// The wheel's meshes, made in code: every slice is an extruded annular sector with a bevelled
// front edge, plus its flat outline, a low-poly collision face, the ring around the wheel, the
// pin, the disk behind the slices and a confetti piece. Units are the wheel's own: the wheel
// lies in the x-y plane, its front face towards +z.
//
// Slice placement: a slice of a wheel with L slices (sigma = 360 / L degrees) covers the local
// angles [kPinAngle, kPinAngle + sigma] measured from +x, so a slice turned to local angle
// -sigma / 2 has its middle exactly at kPinAngle, where the pin stands. The game's spin ends
// with the chosen slice at -sigma / 2 plus a random offset, which keeps the pin inside it.

#include <memory>

#include "engine/scene/mesh.h"

namespace quillora::wheel_geometry {

// Where the pin stands, in the wheel's own plane. The resting pose (Euler -16.2, 174.5, 14.4
// degrees, seen by the camera down +z) turns the wheel's local 90 degrees some 13.5 degrees
// right of the top on screen; local 77 degrees is what the player sees straight up.
inline constexpr float kPinAngle = 77.0f;
inline constexpr float kInnerRadius = 1.6f;
inline constexpr float kOuterRadius = 10.0f;
inline constexpr float kThickness = 0.9f;
inline constexpr float kBevel = 0.22f;
// Height of the label area in front of the slice face.
inline constexpr float kLabelDepth = kThickness + 0.02f;
// Ring around the slices.
inline constexpr float kRingInner = kOuterRadius + 0.05f;
inline constexpr float kRingOuter = kOuterRadius + 1.0f;
// The pin's tip reaches this far into the slices.
inline constexpr float kPinTipRadius = kOuterRadius - 0.9f;

// The angle (degrees, from +x) of the middle of a slice in its own space.
float SliceMiddleAngle(int sliceCount);

// The slice body: front face, bevel, sides and back, flat-shaded, with uvs on the front face.
std::shared_ptr<const engine::Mesh> SliceMesh(int sliceCount);
// The slice's front face as few triangles: what the ray and the pin's trigger test.
std::shared_ptr<const engine::Mesh> SliceColliderMesh(int sliceCount);
// A thin band along the slice's front contour (the highlight).
std::shared_ptr<const engine::Mesh> SliceOutlineMesh(int sliceCount);
// The ring: a bevelled annulus around the slices.
std::shared_ptr<const engine::Mesh> RingMesh();
// The pin: a wedge pointing down into the slices, its tip at the origin.
std::shared_ptr<const engine::Mesh> PinMesh();
// A flat disk behind the slices.
std::shared_ptr<const engine::Mesh> BackDiskMesh();
// The hub in the middle of the wheel.
std::shared_ptr<const engine::Mesh> HubMesh();
// A small confetti square.
std::shared_ptr<const engine::Mesh> ConfettiMesh();

}  // namespace quillora::wheel_geometry
