/*
 * Creates the nodes, meshes and materials of the wheel in one pass and hands back references to
 * them. The floating parent holds the wheel and the confetti template; the wheel in turn holds the
 * disk, the hub, both pin sets and a slice holder that is still empty here. The slice templates
 * stand apart under an inactive node, from which WheelBuilder copies them. The names "Canvas",
 * "Text", "Outline" and "Outter_ring" are looked up as strings by the builder or the controller,
 * so a rename has to be made on both sides.
 */
#include "wheel/wheel_assets.h"

#include <cmath>
#include <string>

#include "engine/physics/collider.h"
#include "engine/scene/euler.h"
#include "engine/scene/text_label.h"
#include "wheel/wheel_geometry.h"

namespace quillora {
namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;
using engine::Node;
namespace geo = wheel_geometry;

std::shared_ptr<Material> MakeMaterial(std::string name, Color color) {
  auto material = std::make_shared<Material>();
  material->name = std::move(name);
  material->color = color;
  return material;
}

Node& MeshNode(Node& parent, std::string name, std::shared_ptr<const engine::Mesh> mesh,
               std::shared_ptr<Material> material) {
  Node& node = parent.AddChild(std::move(name));
  node.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return node;
}

// One slice template for a wheel of `count` slices.
Node& SliceTemplate(Node& templates, int count, const std::shared_ptr<Material>& outline) {
  Node& piece = MeshNode(templates, "Piece" + std::to_string(count), geo::SliceMesh(count),
                         MakeMaterial("Slice", {1, 1, 1, 1}));
  piece.AddComponent<engine::MeshCollider>(geo::SliceColliderMesh(count));
  piece.SetLocalScale(kSliceTemplateScale);

  // The label runs along the slice's middle, from the hub outwards.
  const float middle = geo::SliceMiddleAngle(count);
  // The label's centre sits 0.55 units further out than the middle of the slice's radius.
  const float radius = (geo::kInnerRadius + geo::kOuterRadius) / 2 + 0.55f;
  Node& canvas = piece.AddChild("Canvas");
  const float a = glm::radians(middle);
  canvas.SetLocalPosition({radius * std::cos(a), radius * std::sin(a), geo::kLabelDepth});
  canvas.SetLocalEulerAngles({0, 0, middle});
  // The scale turns the 330 x 92 layout box into 6.6 x 1.84 wheel units.
  canvas.SetLocalScale(kLabelScale);
  Node& textNode = canvas.AddUiChild("Text");
  textNode.SetSize({kLabelWidth, kLabelHeight});
  auto& text = textNode.AddComponent<engine::Text>();
  // Each label first finds its own size in this range; WheelBuilder::AdjustFontSize then levels
  // them to the smallest.
  text.SetAutoSizeRange(22, 66);
  text.SetAutoSize(true);
  text.SetBold(true);
  text.SetWrap(false);
  text.SetColor({1, 1, 1, 1});
  text.SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);

  Node& outlineNode = MeshNode(piece, "Outline", geo::SliceOutlineMesh(count), outline);
  // Hidden until the controller lights it, while the slice flies in or is shown in close-up.
  outlineNode.SetActive(false);
  return piece;
}

// Gives every slice position a material of its own, because InstantWheel writes the slice's colour
// into the material: with a shared one, the last colour written would show on all slices.
WheelAssets::Materials MaterialSet(int count) {
  WheelAssets::Materials set;
  for (int i = 0; i < count; ++i)
    set.push_back(
        MakeMaterial("Slice" + std::to_string(count) + "_" + std::to_string(i), {1, 1, 1, 1}));
  return set;
}

// A pin set: the visible pin with its trigger, the hidden hit pin whose up direction is the
// detection ray (straight into the slice face under the pin), and the ring.
void PinSet(Node& wheel, const std::string& suffix, engine::NodeRef& pin, engine::NodeRef& hitPin,
            engine::NodeRef& ring, const std::shared_ptr<Material>& pinMaterial,
            const std::shared_ptr<Material>& ringMaterial) {
  // Both pins stand on the wheel's radius at the pin angle, the visible one pointing at the hub.
  const float a = glm::radians(geo::kPinAngle);
  // Unit vector from the hub towards the pin angle; both pins are placed by scaling it.
  const glm::vec2 along(std::cos(a), std::sin(a));
  Node& pinNode = MeshNode(wheel, "WheelPin" + suffix, geo::PinMesh(), pinMaterial);
  pinNode.SetLocalPosition({along * geo::kPinTipRadius, geo::kThickness + 0.12f});
  // A turn of kPinAngle - 90 about z brings the pin's local +y onto the outward radius.
  pinNode.SetLocalEulerAngles({0, 0, geo::kPinAngle - 90});
  auto& trigger = pinNode.AddComponent<engine::Trigger>();
  trigger.shape = engine::TriggerShape::Sphere;
  // In the pin's own axes: 0.25 outwards from its origin, and 0.12 back down, which cancels the
  // 0.12 lift above and puts the sphere's centre at height kThickness.
  trigger.center = {0, 0.25f, -0.12f};
  trigger.radius = 0.3f;
  pin = pinNode.Ref();

  Node& hit = MeshNode(wheel, "WheelHitPin" + suffix, geo::PinMesh(), pinMaterial);
  // Stands 3 units above the slice face, 1.5 further out than the middle of the slice's radius, so
  // the ray starts clear of the slices.
  hit.SetLocalPosition(
      {along * ((geo::kInnerRadius + geo::kOuterRadius) / 2 + 1.5f), geo::kThickness + 3.0f});
  hit.SetLocalEulerAngles({-90, 0, 0});  // local up now points at the slice face (-z)
  hitPin = hit.Ref();

  Node& ringNode = wheel.AddChild("WheelRing" + suffix);
  // WheelController::SetRingColor finds the mesh by this exact spelling.
  MeshNode(ringNode, "Outter_ring", geo::RingMesh(), ringMaterial);
  ring = ringNode.Ref();
}

}  // namespace

WheelAssets BuildWheelAssets(Node& world) {
  WheelAssets a;
  Node& parent = world.AddChild("WheelParent");
  parent.SetLocalPosition({0, 2, 75});  // the resting place: the idle swing turns about it
  a.wheelParent = parent.Ref();
  Node& wheel = parent.AddChild("Wheel");
  a.wheel = wheel.Ref();

  auto backDisk = MakeMaterial("BackDisk", {0.16f, 0.09f, 0.32f, 1});
  Node& disk = MeshNode(wheel, "WheelBackDisk", geo::BackDiskMesh(), backDisk);
  disk.SetLocalPosition({0, 0, -0.25f});
  a.wheelBackDisk = disk.Ref();

  Node& pieces = wheel.AddChild("WheelPieces");
  a.wheelPieces = pieces.Ref();
  MeshNode(wheel, "Hub", geo::HubMesh(), MakeMaterial("Hub", {0.98f, 0.84f, 0.32f, 1}));

  auto pinMaterial = MakeMaterial("Pin", {1.0f, 0.95f, 0.88f, 1});
  auto ringMaterial = MakeMaterial("Ring", {0.55f, 0.36f, 0.95f, 1});
  PinSet(wheel, "", a.wheelPin, a.wheelHitPin, a.wheelRing, pinMaterial, ringMaterial);
  // Both sets share the two materials and the same places; the controller shows this one and hides
  // the other.
  PinSet(wheel, "IOS", a.wheelPinIOS, a.wheelHitPinIOS, a.wheelRingIOS, pinMaterial, ringMaterial);

  Node& particle = MeshNode(parent, "Particle", geo::ConfettiMesh(),
                            MakeMaterial("Confetti", {1.0f, 0.82f, 0.25f, 1}));
  a.particle = particle.Ref();

  Node& templates = world.AddChild("WheelTemplates");
  // Keeps the templates out of the scene; InstantPlayer switches each copy on.
  templates.SetActive(false);
  // One highlight material serves the templates of all sizes, so a change to it shows on every
  // outline.
  auto outline = MakeMaterial("Outline", {1.0f, 0.97f, 0.72f, 1});
  outline->emissionEnabled = true;
  outline->emissionColor = {1.0f, 0.9f, 0.5f, 1};
  a.child7 = SliceTemplate(templates, 7, outline).Ref();
  a.child8 = SliceTemplate(templates, 8, outline).Ref();
  a.child10 = SliceTemplate(templates, 10, outline).Ref();
  a.child11 = SliceTemplate(templates, 11, outline).Ref();
  a.child12 = SliceTemplate(templates, 12, outline).Ref();
  a.SevenPiecesMaterials = MaterialSet(7);
  a.EightPiecesMaterials = MaterialSet(8);
  a.TenPiecesMaterials = MaterialSet(10);
  a.ElevenPiecesMaterials = MaterialSet(11);
  a.TwelvePiecesMaterials = MaterialSet(12);
  return a;
}

}  // namespace quillora
