#include "settings/settings_layout.h"

#include <algorithm>
#include <vector>

#include "config/remote_services_manager.h"
#include "engine/scene/button.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "models/json_record.h"
#include "platform/context.h"
#include "settings/settings_manager.h"
#include "storage/text_lookup.h"
#include "ui/kit.h"

namespace quillora {
namespace {

using engine::HorizontalAlignment;
using engine::Node;
using ui::Anchor;
namespace palette = ui::palette;

constexpr float kCardWidth = 960;
constexpr float kRowWidth = 860;
constexpr float kRowHeight = 128;
constexpr float kRowGap = 18;
constexpr float kColumnGap = 40;  // between the two columns of rows on a wide screen
constexpr float kUnderlineHeight = 3;

// Returns a plain string looked up at the time of the call, so a label built from it does not
// follow a later language change.
std::string T(const char* key) {
  return TextLookup::GetText(key);
}

// How wide a row's label may be: up to what the row shows on its right.
constexpr float kLabelBesideChevron = 620, kLabelBesideSwitch = 520, kLabelBesideBadge = 500,
                kLabelBesideValue = 400;

// A row of the card: an icon in a disc, a label, and a right-hand part the caller adds.
Node& Row(Node& list, std::string name, const char* icon, const char* term, float labelWidth,
          const engine::Color& tint = palette::kGold) {
  // The zero position is a placeholder until Arrange runs. The row's own Button takes the tap, and
  // the caller adds whatever belongs on the right.
  Node& row = ui::AddPanel(list, std::move(name), Anchor::Top, {0, 0}, {kRowWidth, kRowHeight},
                           ui::RowLook());
  row.AddComponent<engine::Button>();
  // A radius of 40 on an 80 wide panel makes a full disc, filled with a faint version of the
  // icon's tint.
  Node& badge = ui::AddPanel(row, "IconDisc", Anchor::Left, {24, 0}, {80, 80},
                             ui::FlatLook(engine::Color(glm::vec3(tint), 0.18f), 40));
  ui::AddIcon(badge, "Icon", icon, Anchor::Center, {0, 0}, 48, tint);
  ui::TextLook text = ui::BodyText();
  text.horizontal = HorizontalAlignment::Left;
  // With wrapping off, a long translation has to fit on one line within labelWidth, which leaves
  // room for the part on the right.
  text.wrap = false;
  text.autoSize = true;
  ui::AddLabel(row, "Label", T(term), Anchor::Left, {132, 0}, {labelWidth, 90}, text);
  return row;
}

void Chevron(Node& row) {
  ui::AddIcon(row, "Chevron", ui::icons::kChevronRight, Anchor::Right, {-22, 0}, 56,
              palette::kTextMuted);
}

Node& Underline(Node& list, std::string name) {
  return ui::AddPanel(list, std::move(name), Anchor::Top, {0, 0},
                      {kRowWidth - 120, kUnderlineHeight},
                      ui::FlatLook(palette::kSurfaceBorder, 2));
}

// The languages the packs are written in: the remote configuration's "ContentLanguages"
// (a list of the table's language names). Empty when it names none: then no language is said
// to lack its cards.
std::vector<std::string> ContentLanguages() {
  const Models::Json list =
      Models::Json::parse(RemoteServicesManager::GetRemoteJson("ContentLanguages"), nullptr, false);
  std::vector<std::string> names;
  if (!list.is_array()) return names;
  for (const Models::Json& name : list)
    if (name.is_string()) names.push_back(name.get<std::string>());
  return names;
}

void BuildLanguageList(Node& card) {
  ui::PanelLook look = ui::SurfaceLook();
  look.color = palette::kSurface;
  look.shadow = false;
  Node& list = ui::AddPanel(card, "ObjLanguage", Anchor::Stretch, {0, 0}, {0, 0}, look);
  ui::AddIconButton(list, "BtnLanguageBack", ui::icons::kBack, Anchor::TopLeft, {36, -44}, 112);
  ui::TextLook heading = ui::HeadingText();
  heading.autoSize = true;
  ui::AddLabel(list, "Title", T("Settings/Language"), Anchor::Top, {0, -52}, {600, 100}, heading);
  Context& ctx = Context::Current();
  const std::vector<std::string> written = ContentLanguages();
  for (const std::string& language : ctx.Localization().Languages()) {
    std::string name = TextLookup::GetTextByLanguage("Level/LanguageName", language);
    // A language the packs are not written in yet plays the English cards: it says so, in
    // itself, under its name.
    if (!written.empty() && std::find(written.begin(), written.end(), language) == written.end())
      name += "\n<size=62%>" +
              TextLookup::GetTextByLanguage("Settings/Cards in English", language) + "</size>";
    const bool current = language == ctx.Localization().CurrentLanguage();
    // Placed by Arrange.
    if (current)
      ui::AddPrimaryButton(list, "Lang_" + language, name, Anchor::Top, {0, 0}, {410, 128},
                           palette::kAccent, ui::icons::kCheck);
    else
      ui::AddSecondaryButton(list, "Lang_" + language, name, Anchor::Top, {0, 0}, {410, 128});
  }
}

// The name's ending is what marks a separator, so a new one must end in "Underline" or it is
// counted and placed as a row.
bool IsUnderline(const Node& node) {
  return node.Name().ends_with("Underline");
}

// The rows in one column on a tall screen, in two side by side on a wide one (a separator
// stays with the row above it). Returns the height they take.
float ArrangeRows(Node& list, bool landscape) {
  // Restores separators that an earlier wide layout flattened to zero height.
  for (const auto& child : list.Children())
    if (IsUnderline(*child)) child->SetHeight(kUnderlineHeight);
  if (!landscape) {
    list.SetSizeDelta({kRowWidth, list.Size().y});
    return ui::StackVertically(list, kRowGap);
  }
  list.SetSizeDelta({2 * kRowWidth + kColumnGap, list.Size().y});
  int rows = 0;
  // Hidden rows are left out of the count, so the two columns stay balanced whatever the opening
  // hid.
  for (const auto& child : list.Children())
    if (child->ActiveSelf() && !IsUnderline(*child)) ++rows;
  // The first column takes the odd row. With nine rows it gets five and the second four; the
  // separator after the third row is kept, while the one after the fifth would end the column and
  // is dropped.
  const int firstColumn = (rows + 1) / 2;
  int row = 0, column = 0;
  float y[2] = {0, 0};
  bool first[2] = {true, true};
  for (const auto& child : list.Children()) {
    if (!child->ActiveSelf() || !child->IsUi()) continue;
    if (!IsUnderline(*child)) {
      // Here row becomes the number of rows placed so far, and a separator that follows reuses the
      // column chosen for its row.
      column = row++ < firstColumn ? 0 : 1;
    } else if (row == firstColumn || row == rows) {
      // A separator with nothing under it in its column is left out.
      child->SetHeight(0);
      continue;
    }
    // The gap goes before an item, not after it, so a column has no trailing gap to add to the
    // height.
    if (!first[column]) y[column] -= kRowGap;
    first[column] = false;
    const float height = child->Size().y;
    // Anchoring and pivoting at the top left lets y run from 0 downwards as a negative number,
    // with x at 0 or 900 for the two columns.
    child->SetAnchors({0, 1}, {0, 1});
    child->SetPivot({0, 1});
    child->SetSizeDelta({kRowWidth, height});
    child->SetAnchoredPosition({column * (kRowWidth + kColumnGap), y[column]});
    y[column] -= height;
  }
  // The lower of the two negative ends is the longer column. Five rows of 128, one separator of 3
  // and five gaps of 18 make 733.
  const float height = -std::min(y[0], y[1]);
  list.SetHeight(height);
  return height;
}

// The language buttons: two columns on a tall screen once one would not fit, four on a wide
// one. Returns how many lines they take.
size_t ArrangeLanguages(Node& card, bool landscape) {
  const auto& languages = Context::Current().Localization().Languages();
  const bool many = languages.size() > 8;
  const int columns = landscape ? (many ? 4 : 2) : (many ? 2 : 1);
  const float width = columns == 1 ? kRowWidth : 410;
  int index = 0;
  for (const std::string& language : languages) {
    const int column = index % columns, line = index / columns;
    ++index;
    Node* button = card.FindPath("ObjLanguage/Lang_" + language);
    if (!button) continue;
    // Centres the columns around x 0 with a pitch of 430: two stand at -215 and 215, four at -645,
    // -215, 215 and 645. Buttons 410 wide leave gaps of 20, and a single column sits at 0.
    const float x = (float(column) - float(columns - 1) / 2) * 430.0f;
    button->SetSizeDelta({width, 128});
    button->SetAnchoredPosition({x, -190 - line * 150.0f});
  }
  // Rounded up, so a part-filled line counts: nine languages in two columns take five lines.
  return (languages.size() + size_t(columns) - 1) / size_t(columns);
}

// Rows the opening hid leave no gap, and the card ends under the last row (or the last
// language button, whichever is lower).
void Arrange(Node& card, Node& list, bool landscape) {
  const float rows = ArrangeRows(list, landscape);
  const size_t lines = ArrangeLanguages(card, landscape);
  // The language list covers the same card, so the card must suit the taller of the two. The 210
  // and 190 are where the rows and the buttons start, the 70 and 60 the margins below. Five
  // language lines need 190 + 750 + 60 = 1000; eleven would need 1900 and meet the cap of 1800
  // below.
  const float height = std::max(210 + rows + 70, 190 + float(lines) * 150.0f + 60);
  card.SetSizeDelta(
      {landscape ? 2 * kRowWidth + kColumnGap + 100 : kCardWidth, std::min(height, 1800.0f)});
}

void BuildConfirmation(Node& root) {
  ui::Modal modal = ui::OpenModal(root, "ConfirmLanguage", {900, 860});
  Node& box = modal.card;
  Node& icon = ui::AddPanel(box, "IconDisc", Anchor::Top, {0, -56}, {160, 160},
                            ui::FlatLook(engine::Color(glm::vec3(palette::kAccent2), 0.16f), 80));
  ui::AddIcon(icon, "Icon", ui::icons::kLanguage, Anchor::Center, {0, 0}, 96, palette::kAccent2);
  ui::TextLook caption = ui::CaptionText();
  caption.autoSize = true;
  ui::AddLabel(box, "TmpChangeQuestion", T("Settings/Change language"), Anchor::Top, {0, -250},
               {780, 70}, caption);
  ui::TextLook big = ui::TitleText();
  big.size = 92;
  // The name starts empty because the language to switch to is not known when the box is built.
  ui::AddLabel(box, "TmpNextLanguage", "", Anchor::Top, {0, -330}, {780, 130}, big);
  ui::TextLook note = ui::CaptionText();
  note.autoSize = true;
  // A desktop program starts again by itself; on a phone the player opens the app again.
  const bool restarts = Context::Current().Device().Platform() == PlatformKind::Desktop;
  ui::AddLabel(box, "TmpRestartNote", T(restarts ? "Settings/Restart" : "Settings/Reopen"),
               Anchor::Top, {0, -480}, {780, 130}, note);
  ui::AddSecondaryButton(box, "BtnCancelChangeLanguage", T("Settings/Cancel"), Anchor::BottomLeft,
                         {50, 56}, {380, 136});
  ui::AddPrimaryButton(box, "BtnConfirmChangeLanguage", T("Settings/Confirm"), Anchor::BottomRight,
                       {-50, 56}, {380, 136});
}

void BuildBlocker(Node& root) {
  Node& block = root.AddUiChild("ObjBlockAfterConfirm");
  ui::Stretch(block);
  // The panel is stretched over the whole root and set as a raycast target, so touches land on it
  // and not on the controls beneath.
  block.AddComponent<engine::Panel>(palette::Rgb(0x06030F, 0.92f), 0).raycastTarget = true;
  block.AddComponent<engine::Button>();  // takes every tap while the app closes
  ui::AddIcon(block, "Icon", ui::icons::kLanguage, Anchor::Center, {0, 120}, 140,
              palette::kAccent2);
  ui::TextLook text = ui::HeadingText();
  text.autoSize = true;
  ui::AddLabel(block, "Text", T("Settings/Restarting"), Anchor::Center, {0, -60}, {860, 140}, text);
}

}  // namespace

std::unique_ptr<engine::Node> BuildSettingsPanel() {
  ui::OverlayPanel panel =
      ui::NewOverlayPanel(kSettingsOverlayName, "Background", "Card", {kCardWidth, 1680});
  std::unique_ptr<Node> root = std::move(panel.root);
  panel.shade.AddComponent<engine::Button>();  // a tap beside the card closes the panel
  Node& card = panel.card;
  ui::AddCardHeading(card, T("Settings/Title"), 640, "ObjClose", ui::icons::kClose,
                     Anchor::TopRight, -56);

  Node& list = card.AddUiChild("Rows");
  ui::Place(list, Anchor::Top, {0, -210}, {kRowWidth, 1400});
  Node& sound = Row(list, "BtnSound", ui::icons::kVolumeOn, "Settings/Sound", kLabelBesideSwitch);
  sound.Find("Icon")->SetName("ImageSound");
  ui::AddToggle(sound, "SoundToggle", true, Anchor::Right, {-24, 0});
  Node& vibration =
      Row(list, "BtnVibration", ui::icons::kVibration, "Settings/Vibration", kLabelBesideSwitch);
  vibration.Find("Icon")->SetName("ImgVibration");
  ui::AddToggle(vibration, "VibrationToggle", true, Anchor::Right, {-24, 0});

  Node& language = Row(list, "LanguageButton", ui::icons::kLanguage, "Settings/Language",
                       kLabelBesideValue, palette::kAccent2);
  ui::TextLook current = ui::CaptionText();
  current.horizontal = HorizontalAlignment::Right;
  current.wrap = false;
  current.autoSize = true;
  ui::AddLabel(language, "Current", T("Level/LanguageName"), Anchor::Right, {-90, 0}, {230, 70},
               current);
  Chevron(language);
  Underline(list, "LanguageButtonUnderline");

  Node& players = Row(list, "BtnPlayers", ui::icons::kGroup, "Settings/Players", kLabelBesideBadge,
                      palette::kAccent2);
  ui::PanelLook pill = ui::AccentLook(palette::kAccent);
  pill.radius = 36;
  pill.shadow = false;
  pill.catchesTouches = false;
  Node& badge = ui::AddPanel(players, "Badge", Anchor::Right, {-92, 0}, {100, 72}, pill);
  ui::TextLook count = ui::BodyText();
  count.bold = true;
  count.autoSize = true;
  ui::AddLabel(badge, "TmpPlayerCount", "0", Anchor::Stretch, {0, 0}, {-12, 0}, count);
  Chevron(players);

  Chevron(Row(list, "LevelButton", ui::icons::kDice, "Settings/Packs", kLabelBesideChevron,
              palette::kAccent2));
  Underline(list, "LevelButtonUnderline");
  Chevron(Row(list, "BtnCustom", ui::icons::kEdit, "Settings/Custom", kLabelBesideChevron,
              palette::kAccent));
  Chevron(Row(list, "BtnAchievements", ui::icons::kTrophy, "Settings/Achievements",
              kLabelBesideChevron, palette::kAccent));
  Chevron(Row(list, "BtnContact", ui::icons::kMail, "Settings/Contact", kLabelBesideChevron,
              palette::kTextMuted));
  Chevron(Row(list, "BtnRate", ui::icons::kStar, "Settings/Rate", kLabelBesideChevron,
              palette::kTextMuted));

  BuildLanguageList(card);
  BuildConfirmation(*root);
  BuildBlocker(*root);

  root->AddComponent<SettingsManager>().Open();
  Arrange(card, list, false);
  ui::OnOrientation(*root, [cardRef = card.Ref(), listRef = list.Ref()](bool landscape) {
    Node* cardNode = cardRef.Get();
    Node* listNode = listRef.Get();
    if (cardNode && listNode) Arrange(*cardNode, *listNode, landscape);
  });
  return root;
}

}  // namespace quillora
