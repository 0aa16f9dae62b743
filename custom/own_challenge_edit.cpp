#include "custom/own_challenge_edit.h"

#include <climits>
#include <stdexcept>

#include "custom/custom_challenge_text.h"
#include "engine/scene/button.h"
#include "engine/scene/node.h"
#include "engine/scene/text_input.h"
#include "platform/context.h"

namespace quillora {
namespace {

template <class T>
T& Require(engine::Node& root, std::string_view name) {
  if (T* found = root.FindComponent<T>(name)) return *found;
  throw std::logic_error("custom challenge editor: no " + std::string(name));
}

}  // namespace

void OwnChallengeEdit::Bind() {
  engine::Node& root = GetNode();
  _field = &Require<engine::TextInput>(root, "Field");
  _add = &Require<engine::Button>(root, "BtnAdd");
  _discard = &Require<engine::Button>(root, "BtnDiscard");
  _addPlayer = &Require<engine::Button>(root, "AddPlayerButton");
  _addSip = &Require<engine::Button>(root, "AddSipButton");
  _add->AddListener([this] { Add(); });
  _discard->AddListener([this] { Discard(); });
  _addPlayer->AddListener([this] { AddPlayer(); });
  _addSip->AddListener([this] { AddSips(); });
  _field->AddValueChangedListener([this](const std::string& text) { OnFieldChanged(text); });
  // The caret goes to the end of the text whenever the field takes the focus, so the group
  // goes on writing where it stopped instead of replacing its whole text.
  EveryFrame([this] {
    const bool focused = _field->IsFocused();
    // Only the frame in which the focus arrives moves the caret, so the group can still place it
    // elsewhere afterwards. The huge position stands for the end of the text.
    if (focused && !_wasFocused) _field->MoveCaret(INT_MAX / 2);
    _wasFocused = focused;
  });
}

engine::TextInput& OwnChallengeEdit::Field() const {
  return *_field;
}
engine::Button& OwnChallengeEdit::AddPlayerButton() const {
  return *_addPlayer;
}
engine::Button& OwnChallengeEdit::AddSipButton() const {
  return *_addSip;
}

void OwnChallengeEdit::EditChallenge(std::string str, Completion action2) {
  // An action still waiting from an earlier opening is replaced without being called.
  _action = std::move(action2);
  _field->SetText(std::move(str));
  GetNode().SetActive(true);
  OnFieldChanged(_field->GetText());
  _addSip->interactable = true;
}

bool OwnChallengeEdit::IsShown() const {
  return GetNode().ActiveSelf();
}

void OwnChallengeEdit::Add() {
  // Stored form, trimmed: a blank text is no challenge (the save button is off for it, and a
  // save of one is an empty edit).
  const std::string stored = OwnChallengeText::StoredForm(_field->GetText());
  const std::string text = stored.empty() ? stored : OwnChallengeText::BoldPlayers(stored);
  Hide();
  Complete(text);
}

void OwnChallengeEdit::Discard() {
  Hide();
  Complete("");
}

void OwnChallengeEdit::Complete(const std::string& text) {
  // Taken out first: the action may open the editor again with a new one.
  Completion action = std::move(_action);
  _action = nullptr;
  // The action may also destroy the whole panel, this editor included, so no member is used after
  // the call.
  if (action) action(text);
}

void OwnChallengeEdit::Hide() {
  if (_field->IsFocused()) _field->EndEdit();
  GetNode().SetActive(false);
}

void OwnChallengeEdit::AddPlayer() {
  const std::string_view placeholder =
      OwnChallengeText::NextPlayerPlaceholder(OwnChallengeText::StoredForm(_field->GetText()));
  if (placeholder.empty()) return;
  Append(OwnChallengeText::DisplayForm(placeholder, false));
  SelectField();
}

void OwnChallengeEdit::AddSips() {
  // The sips stay the game's to draw: the card shows the number the score adds.
  Append(OwnChallengeText::DisplayForm(OwnChallengeText::DrinkSentence(), false));
  SelectField();
}

bool OwnChallengeEdit::HasTwoPlayers(std::string_view str) {
  return OwnChallengeText::HasTwoPlayers(str);
}

void OwnChallengeEdit::Append(std::string_view piece) {
  // A space after the piece too, so what is typed next is a word of its own, as on the card.
  _field->SetText(OwnChallengeText::AppendPiece(_field->GetText(), piece) + " ");
  OnFieldChanged(_field->GetText());
}

void OwnChallengeEdit::SelectField() {
  _field->Focus();
  _field->MoveCaret(INT_MAX / 2);
  // Marks the focus as already seen, so the per-frame step does not move the caret a second time.
  _wasFocused = true;
}

void OwnChallengeEdit::OnFieldChanged(const std::string& str) {
  const std::string stored = OwnChallengeText::StoredForm(str);
  _addPlayer->interactable = !HasTwoPlayers(stored);
  // Nothing to save in a blank text: the save button is off, and looks it.
  _add->interactable = !stored.empty();
  _add->GetNode().SetGroupOpacity(_add->interactable ? 1.0f : 0.45f);
}

void OwnChallengeEdit::OnSelect() {
  _addPlayer->interactable = false;
  _addSip->interactable = false;
}

void OwnChallengeEdit::OnUnSelect() {
  _addSip->interactable = true;
  OnFieldChanged(_field->GetText());
}

}  // namespace quillora
