/*
 * Implements a tree of nodes in which a parent owns its children, and world transforms, UI
 * rectangles, activity and opacity are worked out by walking up the parents on request. Nothing
 * derived is cached except the per-subtree component counts, which must be adjusted whenever a
 * component or a subtree comes or goes. Moving a node is a detach followed by an insert, so both
 * sets of ancestors get their counts corrected. Destroying marks the whole subtree first, then
 * notifies, then gives up ownership. A UI node derives its x and y from anchors and the parent's
 * rectangle instead of its stored local position.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/core/matrix_math.h"
#include "engine/scene/euler.h"
#include "engine/scene/node_lifetime.h"
#include "engine/scene/opacity_group.h"

namespace quillora::engine {
namespace {
// Ids start at 1 and grow by one per node; a clone gets a new one.
uint64_t NextNodeId() {
  static uint64_t next = 1;
  return next++;
}
}  // namespace

Node::Node(std::string name)
    : _name(std::move(name)), _id(NextNodeId()), _alive(std::make_shared<Node*>(this)) {}

// Holders of the shared _alive cell read null from here on, though the cell itself outlives the
// node.
Node::~Node() {
  *_alive = nullptr;
  detail::NodeGone(*this);
  // Children go first, newest first, so a child never outlives the parent it points at.
  while (!_children.empty()) _children.pop_back();
  while (!_components.empty()) _components.pop_back();
}

std::unique_ptr<Node> Node::NewUi(std::string name) {
  auto node = New(std::move(name));
  node->MakeUi();
  return node;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->_parent)
    if (!n->_active) return false;
  // Checking this node's flag is enough, as MarkDestroyed sets it on the whole subtree.
  return !_destroyed;
}

// ---- hierarchy -------------------------------------------------------------------------

Node& Node::AddChild(std::unique_ptr<Node> child) {
  return InsertChild(SIZE_MAX, std::move(child));
}

Node& Node::InsertChild(size_t index, std::unique_ptr<Node> child) {
  // Taken before the pointer is moved into the list, because the counts and the return value still
  // need the node.
  Node& ref = *child;
  child->_parent = this;
  // Clamping makes SIZE_MAX mean "append".
  index = std::min(index, _children.size());
  _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  AddCounts(ref._countBelow, 1);
  return ref;
}

std::unique_ptr<Node> Node::Detach() {
  if (!_parent) return nullptr;
  auto& siblings = _parent->_children;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
  // Ownership is taken out first; erasing the entry while it still held the node would delete this
  // node in the middle of its own method.
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  // Has to run while _parent is still set, since it corrects the ancestors being left behind.
  _parent->AddCounts(_countBelow, -1);
  _parent = nullptr;
  return self;
}

bool Node::SetParent(Node& newParent, size_t index) {
  // Refuses a move that would make a cycle, and a root, which has no parent to hand over its
  // ownership.
  if (&newParent == this || IsAncestorOf(newParent) || !_parent) return false;
  if (_parent == &newParent && index != SIZE_MAX) {
    SetSiblingIndex(index);
    return true;
  }
  newParent.InsertChild(index, Detach());
  return true;
}

size_t Node::SiblingIndex() const {
  if (!_parent) return 0;
  const auto& siblings = _parent->_children;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  return 0;
}

void Node::SetSiblingIndex(size_t index) {
  if (!_parent) return;
  Node* parent = _parent;
  // The node is out of the list when the index is applied: moving A to 1 in A, B, C gives B, A, C.
  // The parent is saved above because Detach clears it.
  parent->InsertChild(index, Detach());
}

bool Node::IsAncestorOf(const Node& other) const {
  for (const Node* n = other._parent; n; n = n->_parent)
    if (n == this) return true;
  return false;
}

void Node::MarkDestroyed(std::vector<Node*>& nodes, std::vector<Component*>& components) {
  _destroyed = true;
  *_alive = nullptr;
  nodes.push_back(this);
  for (auto& component : _components) components.push_back(component.get());
  for (auto& child : _children) child->MarkDestroyed(nodes, components);
}

void Node::Destroy() {
  // Also ends a repeated call made from one of the callbacks below.
  if (_destroyed) return;
  // The whole subtree counts as destroyed before anything is told, so what the callbacks below
  // do (a tween's OnKill, a stopped step's locals) cannot reshape it half-way.
  std::vector<Node*> nodes;
  std::vector<Component*> components;
  MarkDestroyed(nodes, components);
  for (Node* node : nodes) detail::NodeGone(*node);  // not animated for the rest of the frame
  for (Component* component : components) component->OnNodeDestroyed();
  if (_parent) {
    detail::BuryNode(Detach());
  } else {
    // A root is owned by someone outside the tree, so it can only be switched off here, not
    // buried.
    _active = false;
  }
}

// Searches depth-first below this node, finishing one child's subtree before the next sibling; the
// node itself is not tested, and the first match wins among duplicates.
Node* Node::Find(std::string_view name) const {
  for (const auto& child : _children) {
    if (child->_name == name) return child.get();
    if (Node* found = child->Find(name)) return found;
  }
  return nullptr;
}

Node* Node::FindPath(std::string_view path) const {
  const Node* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts are skipped, so "/a//b/" finds the same node as "a/b", and an empty path returns
    // this node.
    if (part.empty()) continue;
    const Node* next = nullptr;
    // Takes the first direct child of that name and does not go back to try a later namesake if
    // the rest of the path fails.
    for (const auto& child : current->_children)
      if (child->_name == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Node*>(current);
}

// ---- cloning -----------------------------------------------------------------------------

std::unique_ptr<Node> Node::CloneInto(CloneMap& map) const {
  auto copy = std::make_unique<Node>(_name);
  map.Add(this, copy.get());
  copy->_active = _active;
  copy->_localPosition = _localPosition;
  copy->_localRotation = _localRotation;
  copy->_localScale = _localScale;
  copy->_isUi = _isUi;
  copy->_anchorMin = _anchorMin;
  copy->_anchorMax = _anchorMax;
  copy->_pivot = _pivot;
  copy->_anchoredPosition = _anchoredPosition;
  copy->_sizeDelta = _sizeDelta;
  for (const auto& component : _components)
    if (auto c = component->Clone()) copy->Attach(std::move(c));
  for (const auto& child : _children) {
    auto childCopy = child->CloneInto(map);
    childCopy->_parent = copy.get();
    // Children are put in the list directly, without InsertChild, so their counts are added by
    // hand; the copy has no parent yet, so nothing higher needs them.
    for (size_t k = 0; k < kCountedKinds; ++k) copy->_countBelow[k] += childCopy->_countBelow[k];
    copy->_children.push_back(std::move(childCopy));
  }
  return copy;
}

void Node::RemapClone(const CloneMap& map) {
  for (auto& component : _components) component->RemapReferences(map);
  for (auto& child : _children) child->RemapClone(map);
}

std::unique_ptr<Node> Node::Clone() const {
  CloneMap map;
  auto copy = CloneInto(map);
  // Waits until the whole subtree is copied, so a reference to a node that is cloned later can be
  // mapped as well.
  copy->RemapClone(map);
  return copy;
}

Node& Instantiate(const Node& original, Node& parent, bool asFirstChild) {
  return parent.InsertChild(asFirstChild ? 0 : SIZE_MAX, original.Clone());
}

void Node::Attach(std::unique_ptr<Component> component) {
  component->_node = this;
  if (int kind = component->CountedKindIndex(); kind >= 0) {
    std::array<uint32_t, kCountedKinds> one{};
    one[static_cast<size_t>(kind)] = 1;
    AddCounts(one, 1);
  }
  _components.push_back(std::move(component));
}

void Node::Uncount(const Component& component) {
  if (int kind = component.CountedKindIndex(); kind >= 0) {
    std::array<uint32_t, kCountedKinds> one{};
    one[static_cast<size_t>(kind)] = 1;
    AddCounts(one, -1);
  }
}

// Adds or subtracts on this node and its ancestors. Inserting a subtree that holds 3 triggers
// raises the new parent and those above it by 3, while the subtree's own counts stay as they are.
// The counts are unsigned, so the sign picks the operation instead of being multiplied in.
void Node::AddCounts(const std::array<uint32_t, kCountedKinds>& counts, int sign) {
  if (counts == std::array<uint32_t, kCountedKinds>{}) return;
  for (Node* n = this; n; n = n->_parent)
    for (size_t k = 0; k < kCountedKinds; ++k)
      n->_countBelow[k] = sign > 0 ? n->_countBelow[k] + counts[k] : n->_countBelow[k] - counts[k];
}

// ---- 3D transform ------------------------------------------------------------------------

glm::vec3 Node::LocalPosition() const {
  if (!_isUi) return _localPosition;
  Rect parent = ParentRect();
  glm::vec2 anchorLow = parent.min + _anchorMin * parent.size;
  glm::vec2 anchorHigh = parent.min + _anchorMax * parent.size;
  // The pivot's share of the way between the anchors, plus the offset: a parent spanning x
  // -540..540, both anchors at 1 and an anchored x of -20 give 520.
  glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * _pivot + _anchoredPosition;
  return {pivotAt.x, pivotAt.y, _localPosition.z};
}

void Node::SetLocalPosition(glm::vec3 position) {
  if (_isUi) {
    glm::vec3 current = LocalPosition();
    // The position moves one for one with the anchored position, so adding the difference lands
    // exactly on the request, whatever the anchors are.
    _anchoredPosition += glm::vec2(position) - glm::vec2(current);
  }
  _localPosition = position;
}

glm::vec3 Node::LocalEulerAngles() const {
  return EulerFromQuat(_localRotation);
}
void Node::SetLocalEulerAngles(glm::vec3 degrees) {
  _localRotation = QuatFromEuler(degrees);
}

glm::mat4 Node::LocalMatrix() const {
  // translate(position) * mat4_cast(rotation) * scale(scale), written out: the same numbers for a
  // fraction of the work, as every node a frame's walk passes asks for it.
  const glm::quat& q = _localRotation;
  // The formulas below hold for a unit quaternion.
  const float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
  const float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
  const float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
  const glm::vec3 p = LocalPosition();
  const glm::vec3& s = _localScale;
  glm::mat4 m;
  // Relies on glm storing columns one after another: each group of four is a rotated axis times
  // its scale, and the last is the translation.
  float* M = &m[0][0];
  M[0] = (1 - 2 * (qyy + qzz)) * s.x;
  M[1] = 2 * (qxy + qwz) * s.x;
  M[2] = 2 * (qxz - qwy) * s.x;
  M[3] = 0;
  M[4] = 2 * (qxy - qwz) * s.y;
  M[5] = (1 - 2 * (qxx + qzz)) * s.y;
  M[6] = 2 * (qyz + qwx) * s.y;
  M[7] = 0;
  M[8] = 2 * (qxz + qwy) * s.z;
  M[9] = 2 * (qyz - qwx) * s.z;
  M[10] = (1 - 2 * (qxx + qyy)) * s.z;
  M[11] = 0;
  M[12] = p.x;
  M[13] = p.y;
  M[14] = p.z;
  M[15] = 1;
  return m;
}

glm::mat4 Node::WorldMatrix() const {
  // Recomputed up to the root on each call, so the cost grows with depth.
  return _parent ? Multiply(_parent->WorldMatrix(), LocalMatrix()) : LocalMatrix();
}

glm::vec3 Node::WorldPosition() const {
  return glm::vec3(WorldMatrix()[3]);
}

void Node::SetWorldPosition(glm::vec3 position) {
  if (!_parent) return SetLocalPosition(position);
  // Needs an invertible parent matrix, so no ancestor may have a zero scale.
  glm::vec4 local = glm::inverse(_parent->WorldMatrix()) * glm::vec4(position, 1);
  SetLocalPosition(glm::vec3(local));
}

glm::quat Node::WorldRotation() const {
  // Multiplies rotations alone, so scale and mirroring in the ancestors do not show up in the
  // result.
  return _parent ? _parent->WorldRotation() * _localRotation : _localRotation;
}

void Node::SetWorldRotation(const glm::quat& rotation) {
  _localRotation = _parent ? glm::inverse(_parent->WorldRotation()) * rotation : rotation;
}

// ---- UI rectangle ------------------------------------------------------------------------

void Node::MakeUi() {
  if (_isUi) return;
  // Must be set before LocalPosition is asked; otherwise that returns the stored position and the
  // correction below would be zero.
  _isUi = true;
  // Keep the node where it stands: the anchored position takes up the old local position.
  glm::vec3 reference = LocalPosition();
  _anchoredPosition += glm::vec2(_localPosition) - glm::vec2(reference);
}

Rect Node::ParentRect() const {
  if (_parent && _parent->_isUi) return _parent->LocalRect();
  return {};
}

void Node::SetAnchoredPosition(glm::vec2 position) {
  // Comes before the assignment, because the conversion itself changes the anchored position.
  MakeUi();
  _anchoredPosition = position;
}

void Node::SetAnchors(glm::vec2 min, glm::vec2 max) {
  MakeUi();
  _anchorMin = min;
  _anchorMax = max;
}

void Node::SetPivot(glm::vec2 pivot) {
  MakeUi();
  _pivot = pivot;
}

void Node::SetSizeDelta(glm::vec2 sizeDelta) {
  MakeUi();
  _sizeDelta = sizeDelta;
}

glm::vec2 Node::Size() const {
  // Stretch plus delta: anchors 0 to 1 across a 1080 wide parent with a delta of -40 give 1040;
  // equal anchors leave just the delta.
  return (_anchorMax - _anchorMin) * ParentRect().size + _sizeDelta;
}

void Node::SetSize(glm::vec2 size) {
  MakeUi();
  // The inverse of Size: 500 wide on anchors 0 to 1 in a 1080 wide parent stores -580. The node
  // still stretches if the parent is resized later.
  _sizeDelta = size - (_anchorMax - _anchorMin) * ParentRect().size;
}

void Node::SetWidth(float width) {
  SetSize({width, Size().y});
}
void Node::SetHeight(float height) {
  SetSize({Size().x, height});
}

void Node::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
  MakeUi();
  _sizeDelta = offsetMax - offsetMin;
  // Offsets are measured from the anchor corners: 10 and -10 give a delta of -20 and, with the
  // pivot at 0.5, an anchored position of 0.
  _anchoredPosition = offsetMin + _sizeDelta * _pivot;
}

Rect Node::LocalRect() const {
  glm::vec2 size = Size();
  // The pivot is the local origin: a width of 100 with pivot 0.25 spans -25 to 75.
  return {-_pivot * size, size};
}

std::array<glm::vec3, 4> Node::WorldCorners() const {
  Rect r = LocalRect();
  glm::mat4 world = WorldMatrix();
  glm::vec2 lo = r.min, hi = r.Max();
  auto at = [&](float x, float y) { return glm::vec3(world * glm::vec4(x, y, 0, 1)); };
  // Lower left, upper left, upper right, lower right in the node's own space.
  return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

bool Node::ContainsWorldPoint(glm::vec2 point) const {
  glm::mat4 world = WorldMatrix();
  // A node scaled to zero on an axis covers nothing.
  if (std::abs(glm::determinant(glm::mat2(world))) < 1e-12f) return false;
  // Intersect the line through the point along world z with the node's plane.
  glm::mat4 inverse = glm::inverse(world);
  glm::vec3 origin = glm::vec3(inverse * glm::vec4(point, 0, 1));
  // A w of 0 leaves the translation out. For a node that is not tilted the direction has no x or
  // y, so the point stays where it is.
  glm::vec3 direction = glm::vec3(inverse * glm::vec4(0, 0, 1, 0));
  glm::vec2 local(origin);
  if (std::abs(direction.z) > 1e-12f)
    local = glm::vec2(origin - direction * (origin.z / direction.z));
  return LocalRect().Contains(local);
}

// ---- opacity groups ----------------------------------------------------------------------

float Node::Opacity() const {
  float alpha = 1;
  for (const Node* n = this; n; n = n->_parent)
    if (const auto* group = n->GetComponent<OpacityGroup>()) {
      // Groups multiply: 0.5 inside 0.8 gives 0.4, unless the inner one ignores its parents and
      // keeps 0.5.
      alpha *= group->alpha;
      if (group->ignoreParentGroups) break;
    }
  return alpha;
}

bool Node::InteractableInHierarchy() const {
  for (const Node* n = this; n; n = n->_parent)
    if (const auto* group = n->GetComponent<OpacityGroup>()) {
      // Tested before the break, so a group that ignores its parents can still switch interaction
      // off itself.
      if (!group->interactable) return false;
      if (group->ignoreParentGroups) break;
    }
  return true;
}

void Node::SetGroupOpacity(float alpha) {
  GetOrAddComponent<OpacityGroup>().alpha = alpha;
}

}  // namespace quillora::engine
