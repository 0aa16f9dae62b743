#pragma once
// What the back key does where a node is shown: the phone's back button, Escape on a desktop
// and, on the web, the browser's history back all come to ScreenManager::Back(), which runs the
// declaration drawn last among the shown ones. A screen declares its back on its root; an
// overlay on its own root; a part that comes and goes inside them (a list shown over a panel, a
// confirmation box, an editor) on that part, so it answers first while it is shown.
//
//   root.AddComponent<BackAction>([this] { ClickBack(); });   // back runs this
//   BackAction::Press(root, backButton);                       // back presses that button
//   blocker.AddComponent<BackAction>();                        // back does nothing here
//
// A declaration without an action holds the key: nothing under it answers either (a change
// under way that must not be left). Declarations are not copied with templates: the code that
// makes a copy declares its back.

#include <functional>
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace quillora::engine {

// What a back press came to.
enum class BackAnswer {
  Ran,      // a declared action ran
  Held,     // the shown layer declares that back does nothing now
  Nothing,  // nothing shown declares a back (on a phone the app would go to the background)
};

class BackAction : public Component {
 public:
  explicit BackAction(std::function<void()> action = {}) : _action(std::move(action)) {}
  std::unique_ptr<Component> Clone() const override { return nullptr; }

  // Back presses `button` while the button is shown and pressable; while it is not (hidden for
  // a spin, say), back does nothing there, as a tap could not press it either.
  static BackAction& Press(Node& holder, Node& button);

  // Runs the declaration: Ran when an action ran, Held otherwise.
  BackAnswer Run();

 private:
  std::function<void()> _action;
  NodeRef _button;
};

}  // namespace quillora::engine
