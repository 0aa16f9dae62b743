#pragma once
// PlayerItem: one row of the player list. It shows the player's name, or its input while the
// name is typed or edited, and has an edit and a delete button. What a committed text does is
// the list's business (PlayerUI); the row only reports it.

#include <memory>
#include <string>

#include "engine/scene/button.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "models/player.h"

namespace quillora {

class PlayerUI;

class PlayerItem : public engine::Component {
 public:
  // The row's parts are found by name below its node: "Name", "Input", "Edit", "Delete".
  explicit PlayerItem(PlayerUI& list);
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Takes the player, shows its name (no animation), shows the edit button when the name is
  // not empty, and focuses the input when asked.
  void Init(std::shared_ptr<Models::Player> player, bool focus);
  void ShowName(const std::string& name, bool animate);
  // Hides the label, shows and focuses the input, scrolls the list to the row.
  void FocusInput();
  // The end of editing of the input.
  void Commit(const std::string& text);
  void ClickEdit();
  void ClickDelete();
  // Shows the player's colour and avatar on the row's badge.
  void ShowLook();
  // Drops the input's focus without committing anything new.
  void ReleaseKeyboard();

  const std::shared_ptr<Models::Player>& GetPlayer() const { return _player; }
  bool isEditing = false;
  bool submitted = false;
  std::string nameBeforeEdit;
  std::string currentText;

  engine::Text* tmpName = nullptr;
  engine::TextInput* tmpInputField = nullptr;
  engine::Button* btnEdit = nullptr;
  engine::Button* btnDelete = nullptr;

 private:
  friend class PlayerUI;
  void Bind();
  PlayerUI& _list;
  std::shared_ptr<Models::Player> _player;
  bool _bound = false;
};

}  // namespace quillora
