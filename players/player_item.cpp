/*
 * Runs one row of the player list, switching between a label and a text input. Bind looks up the
 * parts and wires their events, Init hands the row its player, and from then on taps and finished
 * edits go to PlayerUI, which either shows the accepted name through ShowName or destroys the row.
 * ShowName writes into the player object that the row shares with the list, so drawing a name also
 * changes it.
 */
#include "players/player_item.h"

#include "engine/scene/node_tweens.h"
#include "engine/scene/panel.h"
#include "players/player_ui.h"
#include "ui/player_avatar.h"

namespace quillora {

PlayerItem::PlayerItem(PlayerUI& list) : _list(list) {}

void PlayerItem::Bind() {
  // CreateRow binds the row and Init binds it again; without this guard the listeners would be
  // added twice and one finished edit would be committed twice.
  if (_bound) return;
  _bound = true;
  engine::Node& node = GetNode();
  tmpName = node.FindComponent<engine::Text>("Name");
  tmpInputField = node.FindComponent<engine::TextInput>("Input");
  btnEdit = node.FindComponent<engine::Button>("Edit");
  btnDelete = node.FindComponent<engine::Button>("Delete");
  tmpInputField->AddEndEditListener([this](const std::string& text) { Commit(text); });
  tmpInputField->AddValueChangedListener([this](const std::string& text) { currentText = text; });
  btnEdit->AddListener([this] { ClickEdit(); });
  btnDelete->AddListener([this] { ClickDelete(); });
  // The badge and its dot may be absent, unlike the four parts above, which are used unchecked.
  if (auto* badge = node.FindComponent<engine::Button>("Badge"))
    badge->AddListener([this] { _list.ChangeLook(*this, false); });
  if (auto* dot = node.FindComponent<engine::Button>("ColorDot"))
    dot->AddListener([this] { _list.ChangeLook(*this, true); });
}

void PlayerItem::ShowLook() {
  const ui::PlayerLook look = ui::LookOf(*_player);
  engine::Node& node = GetNode();
  if (engine::Node* badge = node.Find("Badge")) ui::ShowLook(*badge, look);
  if (engine::Node* dot = node.Find("ColorDot"))
    if (auto* panel = dot->GetComponent<engine::Panel>()) panel->color = look.color;
}

void PlayerItem::Init(std::shared_ptr<Models::Player> player, bool focus) {
  Bind();
  _player = std::move(player);
  currentText = nameBeforeEdit = _player->name;
  ShowName(_player->name, false);
  ShowLook();
  // A blank entry has no name to edit yet; CommitRow shows the button once a text is accepted.
  btnEdit->GetNode().SetActive(!_player->name.empty());
  if (focus) FocusInput();
}

void PlayerItem::ShowName(const std::string& name, bool animate) {
  _player->name = name;
  nameBeforeEdit = name;
  // Drawn cut as everywhere else (a stored name can be as long as anything); edited whole.
  tmpName->SetText(Models::ShownName(name));
  tmpInputField->SetText(name);
  GetNode().SetName(name);
  tmpInputField->GetNode().SetActive(false);
  tmpName->GetNode().SetActive(true);
  if (animate) engine::node_tweens::PunchScale(tmpName->GetNode(), {0.5f, 0.5f, 1}, 0.6, 10, 1);
}

void PlayerItem::FocusInput() {
  tmpName->GetNode().SetActive(false);
  tmpInputField->GetNode().SetActive(true);
  tmpInputField->Focus();
  _list.ScrollTo(*this);
}

void PlayerItem::Commit(const std::string& text) {
  submitted = true;
  _list.CommitRow(*this, text);
}

void PlayerItem::ClickEdit() {
  isEditing = true;
  // Taken from the input because the label may hold a cut name. CommitRow compares the new text
  // with it and falls back to it when the name is taken.
  nameBeforeEdit = tmpInputField->GetText();
  btnEdit->GetNode().SetActive(false);
  FocusInput();
}

void PlayerItem::ClickDelete() {
  _list.ClickDelete(*this);
}

void PlayerItem::ReleaseKeyboard() {
  if (tmpInputField && tmpInputField->IsFocused()) tmpInputField->EndEdit();
}

}  // namespace quillora
