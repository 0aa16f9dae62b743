#include "settings/settings_layout.h"

#include <vector>

#include "custom/panel_look.h"
#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/text_label.h"
#include "platform/context.h"
#include "settings/settings_manager.h"
#include "storage/text_lookup.h"

namespace quillora {
namespace {

using namespace PanelLook;
using engine::HorizontalAlignment;
using engine::Node;

constexpr float kCardWidth = 940;
constexpr float kRowWidth = 840;
constexpr float kRowHeight = 118;
constexpr float kRowGap = 14;

std::string T(const char* key) {
  return TextLookup::GetText(key);
}

// A row of the card: an icon, a label, and a right-hand part the caller adds.
Node& Row(Node& list, std::string name, const char* icon, const char* term) {
  Node& row = list.AddUiChild(std::move(name));
  row.SetAnchors({0.5f, 1}, {0.5f, 1});
  row.SetPivot({0.5f, 1});
  row.SetSizeDelta({kRowWidth, kRowHeight});
  Plate(row, kRow);
  row.AddComponent<engine::Button>();
  Label(Place(row, "Icon", {0, 0.5f}, {26, 0}, {72, 72}), icon, 56, HorizontalAlignment::Center,
        kGold)
      .SetFont("MaterialIcons");
  Label(Place(row, "Label", {0, 0.5f}, {124, 0}, {470, 90}), T(term), 44,
        HorizontalAlignment::Left);
  return row;
}

// The on/off look of a switch: a pill with its knob on the right (on) or the left (off).
void Switch(Node& row, const char* onName, const char* offName) {
  Node& track = Place(row, "Track", {1, 0.5f}, {-28, 0}, {150, 80});
  Node& on = Stretch(track, onName);
  Plate(on, kAccent, "pill");
  Plate(Place(on, "Knob", {1, 0.5f}, {-8, 0}, {64, 64}), kText, "circle");
  Node& off = Stretch(track, offName);
  Plate(off, kOff, "pill");
  Plate(Place(off, "Knob", {0, 0.5f}, {8, 0}, {64, 64}), kMuted, "circle");
}

void Chevron(Node& row) {
  Label(Place(row, "Chevron", {1, 0.5f}, {-24, 0}, {64, 64}), "chevron_right", 56,
        HorizontalAlignment::Center, kMuted)
      .SetFont("MaterialIcons");
}

Node& Underline(Node& list, std::string name) {
  Node& line = list.AddUiChild(std::move(name));
  line.SetAnchors({0.5f, 1}, {0.5f, 1});
  line.SetPivot({0.5f, 1});
  line.SetSizeDelta({kRowWidth - 80, 4});
  Plate(line, kLine, "");
  return line;
}

void BuildLanguageList(Node& card) {
  Node& list = Stretch(card, "ObjLanguage");
  Plate(list, kCard);
  Label(Place(list, "Title", {0.5f, 1}, {0, -50}, {700, 100}), T("Settings/Language"), 68,
        HorizontalAlignment::Center, kText, true);
  Node& back = Place(list, "BtnLanguageBack", {0, 1}, {30, -50}, {100, 100});
  back.AddComponent<engine::Button>();
  Label(Stretch(back, "Icon"), "arrow_back", 64, HorizontalAlignment::Center, kText)
      .SetFont("MaterialIcons");
  Context& ctx = Context::Current();
  const auto& languages = ctx.Localization().Languages();
  // Two columns when the list would not fit in one.
  const int columns = languages.size() > 9 ? 2 : 1;
  const float width = columns == 2 ? 400 : kRowWidth;
  int index = 0;
  for (const std::string& language : languages) {
    const int column = index % columns, line = index / columns;
    const float x = columns == 2 ? (column == 0 ? -210.0f : 210.0f) : 0.0f;
    Node& button =
        Place(list, "Lang_" + language, {0.5f, 1}, {x, -190 - line * 128.0f}, {width, 112});
    button.SetPivot({0.5f, 1});
    const bool current = language == ctx.Localization().CurrentLanguage();
    LabelButton(button, TextLookup::GetTextByLanguage("Level/LanguageName", language),
                current ? kAccent : kRow, 44, current);
    ++index;
  }
}

void BuildConfirmation(Node& root) {
  Node& confirm = Stretch(root, "ConfirmLanguage");
  Plate(confirm, kShade, "");
  Node& box = Place(confirm, "Box", {0.5f, 0.5f}, {0, 0}, {880, 760});
  Plate(box, kCard);
  Label(Place(box, "Icon", {0.5f, 1}, {0, -50}, {130, 130}), "translate", 110,
        HorizontalAlignment::Center, kGold)
      .SetFont("MaterialIcons");
  Label(Place(box, "TmpChangeQuestion", {0.5f, 1}, {0, -200}, {780, 80}),
        T("Settings/Change language"), 44, HorizontalAlignment::Center, kMuted);
  Label(Place(box, "TmpNextLanguage", {0.5f, 1}, {0, -290}, {780, 120}), "", 84,
        HorizontalAlignment::Center, kText, true);
  Label(Place(box, "TmpRestartNote", {0.5f, 1}, {0, -430}, {780, 120}), T("Settings/Restart"), 34,
        HorizontalAlignment::Center, kMuted);
  LabelButton(Place(box, "BtnCancelChangeLanguage", {0, 0}, {50, 50}, {370, 120}),
              T("Settings/Cancel"), kOff, 46);
  LabelButton(Place(box, "BtnConfirmChangeLanguage", {1, 0}, {-50, 50}, {370, 120}),
              T("Settings/Confirm"), kAccent, 46);
}

void BuildBlocker(Node& root) {
  Node& block = Stretch(root, "ObjBlockAfterConfirm");
  Plate(block, {0.02f, 0.01f, 0.06f, 0.9f}, "");
  block.AddComponent<engine::Button>();  // takes every tap while the app closes
  Label(Place(block, "Text", {0.5f, 0.5f}, {0, 0}, {860, 200}), T("Settings/Restarting"), 52,
        HorizontalAlignment::Center, kText, true);
}

}  // namespace

std::unique_ptr<engine::Node> BuildSettingsPanel() {
  auto root = Node::NewUi(kSettingsOverlayName);
  root->SetAnchors({0, 0}, {1, 1});
  root->SetSizeDelta({0, 0});
  Node& shade = Stretch(*root, "Background");
  Plate(shade, kShade, "");
  shade.AddComponent<engine::Button>();

  Node& card = Place(*root, "Card", {0.5f, 0.5f}, {0, 0}, {kCardWidth, 1640});
  Plate(card, kCard);
  Label(Place(card, "Title", {0.5f, 1}, {0, -44}, {640, 110}), T("Settings/Title"), 76,
        HorizontalAlignment::Center, kText, true);
  Node& close = Place(card, "ObjClose", {1, 1}, {-30, -48}, {100, 100});
  close.AddComponent<engine::Button>();
  Plate(close, {1, 1, 1, 0.08f}, "circle");
  Label(Stretch(close, "Icon", 14), "close", 60, HorizontalAlignment::Center, kText)
      .SetFont("MaterialIcons");

  Node& list = Place(card, "Rows", {0.5f, 1}, {0, -190}, {kRowWidth, 1400});
  // The switch icons are the rows' icons, named as the panel looks them up.
  Node& sound = Row(list, "BtnSound", "volume_up", "Settings/Sound");
  sound.Find("Icon")->SetName("ImageSound");
  Switch(sound, "SoundOn", "SoundOff");
  Node& vibration = Row(list, "BtnVibration", "vibration", "Settings/Vibration");
  vibration.Find("Icon")->SetName("ImgVibration");
  Switch(vibration, "VibrationOn", "VibrationOff");

  Node& language = Row(list, "LanguageButton", "language", "Settings/Language");
  Label(Place(language, "Current", {1, 0.5f}, {-96, 0}, {260, 80}), T("Level/LanguageName"), 40,
        HorizontalAlignment::Right, kMuted);
  Chevron(language);
  Underline(list, "LanguageButtonUnderline");

  Node& players = Row(list, "BtnPlayers", "group", "Settings/Players");
  Node& badge = Place(players, "Badge", {1, 0.5f}, {-96, 0}, {96, 72});
  Plate(badge, kAccent, "pill");
  Label(Stretch(badge, "TmpPlayerCount", 6), "0", 40, HorizontalAlignment::Center, kText, true);
  Chevron(players);

  Node& packs = Row(list, "LevelButton", "style", "Settings/Packs");
  Chevron(packs);
  Underline(list, "LevelButtonUnderline");

  Chevron(Row(list, "BtnCustom", "edit_note", "Settings/Custom"));
  Chevron(Row(list, "BtnAchievements", "emoji_events", "Settings/Achievements"));
  Chevron(Row(list, "BtnContact", "support_agent", "Settings/Contact"));
  Chevron(Row(list, "BtnRate", "star", "Settings/Rate"));

  BuildLanguageList(card);
  BuildConfirmation(*root);
  BuildBlocker(*root);

  auto& manager = root->AddComponent<SettingsManager>();
  manager.Open();
  // Rows hidden by the opening leave no gap.
  float y = 0;
  for (const auto& child : list.Children()) {
    if (!child->ActiveSelf()) continue;
    child->SetAnchoredPosition({0, -y});
    y += child->Size().y + kRowGap;
  }
  return root;
}

}  // namespace quillora
