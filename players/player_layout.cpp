#include "players/player_layout.h"

#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "storage/text_lookup.h"

namespace quillora {
namespace {
using engine::Node;

const engine::Color kCard{0.17f, 0.10f, 0.29f, 1};
const engine::Color kAccent{1.0f, 0.42f, 0.62f, 1};
const engine::Color kSoft{1, 1, 1, 0.12f};

Node& Box(Node& parent, const char* name, glm::vec2 pos, glm::vec2 size, engine::Color color) {
  Node& node = parent.AddUiChild(name);
  node.SetAnchoredPosition(pos);
  node.SetSize(size);
  node.AddComponent<engine::Image>().color = color;
  return node;
}

engine::Text& Label(Node& parent, const char* name, const std::string& text, glm::vec2 pos,
                    glm::vec2 size, float fontSize) {
  Node& node = parent.AddUiChild(name);
  node.SetAnchoredPosition(pos);
  node.SetSize(size);
  auto& label = node.AddComponent<engine::Text>(text);
  label.SetFontSize(fontSize);
  label.SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  return label;
}

Node& ButtonBox(Node& parent, const char* name, const std::string& text, glm::vec2 pos,
                glm::vec2 size, engine::Color color, float fontSize) {
  Node& node = Box(parent, name, pos, size, color);
  Label(node, "Text", text, {0, 0}, size - glm::vec2(40, 20), fontSize);
  node.AddComponent<engine::Button>();
  return node;
}

Node& TopAnchored(Node& node) {
  node.SetAnchors({0.5f, 1}, {0.5f, 1});
  return node;
}

Node& BottomAnchored(Node& node) {
  node.SetAnchors({0.5f, 0}, {0.5f, 0});
  return node;
}

// One row: a card with the name (or its input while typing), an edit and a delete button.
Node& RowTemplate(Node& content) {
  Node& row = Box(content, "Row", {0, 0}, {900, 150}, kCard);
  TopAnchored(row);
  Box(row, "Accent", {-432, 0}, {16, 110}, kAccent);
  auto& name = Label(row, "Name", "", {-60, 0}, {620, 120}, 60);
  name.SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  Node& input = row.AddUiChild("Input");
  input.SetAnchoredPosition({-60, 0});
  input.SetSize({620, 120});
  auto& field = input.AddComponent<engine::TextInput>();
  field.SetCharacterLimit(20);
  field.placeholder = TextLookup::GetText("Player/Placeholder");
  auto& typed = input.AddComponent<engine::Text>("");
  typed.SetFontSize(60);
  typed.SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  input.SetActive(false);
  ButtonBox(row, "Edit", "\xE2\x9C\x8E", {290, 0}, {110, 110}, kSoft, 56);  // pencil
  ButtonBox(row, "Delete", "\xC3\x97", {395, 0}, {90, 110}, kSoft, 64);     // times sign
  return row;
}

}  // namespace

PlayerListViews BuildPlayerList(Node& parent, bool onboarding) {
  PlayerListViews v;
  Node& root = parent.AddUiChild("PlayerList");
  root.SetAnchors({0, 0}, {1, 1});
  root.SetSizeDelta({0, 0});
  v.root = &root;

  Node& logo = TopAnchored(root.AddUiChild("Logo"));
  logo.SetAnchoredPosition({0, onboarding ? -250.0f : -150.0f});
  logo.SetSize({900, 200});
  Label(logo, "Title", TextLookup::GetText(onboarding ? "OnBoarding/Player/Title" : "Player/Title"),
        {0, 0}, {900, 200}, 96);
  v.objLogoAndroid = &logo;
  Node& logoIos = TopAnchored(root.AddUiChild("LogoIOS"));
  logoIos.SetActive(false);
  v.objLogoIOS = &logoIos;

  Node& scroll = root.AddUiChild("Scroll");
  scroll.SetAnchors({0, 0}, {1, 1});
  scroll.SetSizeDelta({0, 0});
  auto& view = scroll.AddComponent<engine::ScrollView>();
  Node& content = TopAnchored(scroll.AddUiChild("Content"));
  content.SetPivot({0.5f, 1});
  content.SetSize({1080, 50});
  view.SetContent(&content);
  view.SetInsets({400, 550, 0, 0});
  v.playerScrollRect = &scroll;
  v.parent = &content;
  v.child = &RowTemplate(content);

  v.objNotEnough = &BottomAnchored(root.AddUiChild("NotEnough"));
  v.objNotEnough->SetAnchoredPosition({0, 470});
  v.objNotEnough->SetSize({900, 80});
  Label(*v.objNotEnough, "Text", TextLookup::GetText("Player/Need two"), {0, 0}, {900, 80}, 40)
      .SetColor({1, 1, 1, 0.7f});

  v.WarningTooManyPlayers = &Box(root, "WarningTooManyPlayers", {0, 0}, {760, 160}, kAccent);
  BottomAnchored(*v.WarningTooManyPlayers).SetAnchoredPosition({0, 620});
  Label(*v.WarningTooManyPlayers, "Text", TextLookup::GetText("Player/Full"), {0, 0}, {720, 140},
        50);
  v.WarningTooManyPlayers->SetActive(false);

  v.btnAddPlayer = &ButtonBox(root, "AddPlayer", "+  " + TextLookup::GetText("Player/Add"),
                              {0, 370}, {760, v.addButtonHeight}, kSoft, 54);
  BottomAnchored(*v.btnAddPlayer);
  v.btnPlayCta = &ButtonBox(root, "Play", TextLookup::GetText("Player/Next"), {0, 170}, {760, 170},
                            kAccent, 72);
  BottomAnchored(*v.btnPlayCta);
  return v;
}

}  // namespace quillora
