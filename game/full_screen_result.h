#pragma once
// The card's full-screen landscape view: the challenge in large type with its pack's name.

#include <string>

#include "engine/scene/node.h"

namespace quillora {

class FullScreenResult {
 public:
  // `node` holds "Content" and "PackName" (below its "Landscape" frame).
  explicit FullScreenResult(engine::Node& node) : _node(node.Ref()) {}
  void SetupText(const std::string& text, const std::string& packName);
  engine::Node* GetNode() const { return _node.Get(); }
  std::string Content() const;

 private:
  engine::NodeRef _node;
};

}  // namespace quillora
