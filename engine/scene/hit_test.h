#pragma once
// Touch hit testing over node trees in drawing order: the top-most node under a point that
// catches touches (an image, panel or frame marked as a touch target, a button or a text input),
// skipping inactive nodes and subtrees whose opacity group lets touches through. A full-screen
// image thus blocks everything drawn below it.

#include <glm/vec2.hpp>
#include <span>

namespace quillora::engine {

class Node;

// Roots are given in drawing order (later ones on top); within a tree, later children and
// children are drawn over earlier ones and over their parents.
Node* HitTest(std::span<Node* const> roots, glm::vec2 point);

// A tap at `point`: the button (or text input) on the hit node or its nearest ancestor is
// clicked (or focused). Returns whether something took the tap.
bool Tap(std::span<Node* const> roots, glm::vec2 point);

}  // namespace quillora::engine
