#pragma once
// OwnChallengeEdit: the editor of one of the group's own challenges. A text field ("Field"),
// save ("BtnAdd") and discard ("BtnDiscard"), and two insert buttons: "AddPlayerButton" adds
// "{Player1}" and then "{Player2}", "AddSipButton" adds a drink sentence with 1 to 4 sips. The
// list panel opens it with a text and a completion action, which gets the final text on save
// (player placeholders in bold) or the empty text on discard. It lives on the editor's node.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/tasks/step_owner.h"

namespace quillora::engine {
class Button;
class Node;
class TextInput;
}  // namespace quillora::engine

namespace quillora {

class OwnChallengeEdit : public engine::Component, public engine::StepOwner {
 public:
  using Completion = std::function<void(const std::string&)>;

  OwnChallengeEdit() = default;
  // Behaviour, not data: a cloned editor gets its own.
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Finds the editor's controls below its node and connects them. Call once, after the
  // component is on its node.
  void Bind();

  // Shows the editor with `str` in the field and keeps `action2` for the end of the edit.
  void EditChallenge(std::string str, Completion action2);
  bool IsShown() const;

  void Add();
  void Discard();
  void AddPlayer();
  void AddSips();
  static bool HasTwoPlayers(std::string_view str);

  // The field's change, focus and blur events.
  void OnFieldChanged(const std::string& str);
  void OnSelect();
  void OnUnSelect();

  engine::TextInput& Field() const;
  engine::Button& AddPlayerButton() const;
  engine::Button& AddSipButton() const;

 private:
  void Append(std::string_view piece);
  void SelectField();
  void Hide();
  // Runs the completion action once, with `text`.
  void Complete(const std::string& text);

  engine::TextInput* _field = nullptr;
  engine::Button* _add = nullptr;
  engine::Button* _discard = nullptr;
  engine::Button* _addPlayer = nullptr;
  engine::Button* _addSip = nullptr;
  Completion _action;
  bool _wasFocused = false;
};

}  // namespace quillora
