/*
 * Builds the two game-over panels as node trees under a templates node. Frame makes what both
 * share: shade, panel, headings, buttons and confetti. Each builder then adds its list containers
 * and one hidden row, which shows the look of a line in the ranking. Nodes are found again by
 * name, here and in ColourRankBadge, so renaming one breaks its lookup.
 */
#include "game/layout/game_over_layout.h"

#include "engine/scene/button.h"
#include "engine/scene/panel.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scroll_view.h"
#include "game/layout/layout_kit.h"
#include "storage/text_lookup.h"
#include "ui/icons.h"
#include "ui/player_avatar.h"

namespace quillora {
namespace {

using engine::Node;
using namespace layout;
namespace pal = layout::palette;

std::string T(const char* key) {
  return TextLookup::GetText(key);
}

LabelStyle Style(float size, engine::Color color, bool bold, float minSize = 0,
                 engine::HorizontalAlignment h = engine::HorizontalAlignment::Center,
                 bool display = false) {
  LabelStyle s;
  s.size = size;
  s.color = color;
  s.bold = bold;
  s.minSize = minSize;
  s.horizontal = h;
  // Without the display flag the font stays LabelStyle's default.
  if (display) s.font = kDisplayFont;
  return s;
}

constexpr auto kLeftAlign = engine::HorizontalAlignment::Left;
constexpr auto kRightAlign = engine::HorizontalAlignment::Right;

// Offsets are of centres, measured from the anchored edge. From the panel's top, Title covers 185
// to 315 and Ranking 315 to 385, which leaves the lists free to start at 420.
Node& Frame(Node& templates, const char* name) {
  Node& root = Fill(templates, name);
  Panel(root, "Shade", kStretch, {0, 0}, {0, 0}, {0.03f, 0.01f, 0.08f, 0.9f}, sprites::kGradient);
  Node& panel = Panel(root, "Panel", kCenter, {0, 30}, {960, 1640}, {0.14f, 0.08f, 0.27f, 1});
  // Under the rows and the buttons: a tap on the panel while the ranking builds up (the
  // classic panel makes it active then).
  Box(panel, "BuildUpCatcher", kStretch, {0, 0}, {-60, -60})
      .AddComponent<engine::Button>()
      .GetNode()
      .SetActive(false);
  Panel(panel, "Glow", kTop, {0, -110}, {210, 210}, {1.0f, 0.78f, 0.3f, 0.16f}, sprites::kCircle);
  LabelStyle star;
  star.size = 130;
  star.color = pal::kGold;
  star.font = kIconFont;
  Label(panel, "Star", ui::icons::kTrophy, kTop, {0, -110}, {200, 150}, star);
  Label(panel, "Title", T("GameOver/Title"), kTop, {0, -250}, {880, 130},
        Style(104, pal::kWhite, true, 60, engine::HorizontalAlignment::Center, true));
  Label(panel, "Ranking", T("GameOver/Ranking"), kTop, {0, -350}, {880, 70},
        Style(46, {1, 1, 1, 0.7f}, true, 30));
  // Play again: the same group and the same packs, in one tap; beneath it a new game (other
  // packs) and other players.
  ButtonBox(panel, "PlayAgain", T("GameOver/Play again"), kBottom, {0, 280}, {760, 170},
            pal::kAccent,
            Style(72, pal::kWhite, true, 40, engine::HorizontalAlignment::Center, true));
  // The two small buttons span -380 to -10 and 10 to 380, so with the 20 between them they are as
  // wide as the 760 of PlayAgain above.
  LabelStyle small = Style(42, pal::kWhite, true, 24);
  small.wrap = false;
  ButtonBox(panel, "Continue", T("GameOver/Replay"), kBottom, {-195, 100}, {370, 110}, pal::kGlass,
            small);
  ButtonBox(panel, "Close", T("GameOver/Players"), kBottom, {195, 100}, {370, 110}, pal::kGlass,
            small);
  // The winner's confetti, over everything of the panel.
  Node& confetti = Box(root, "Confetti", kCenter, {0, 0}, {10, 10});
  auto& emitter = confetti.AddComponent<engine::ParticleEmitter>();
  emitter.settings.colors = {pal::kGold,
                             pal::kAccent,
                             ui::palette::Rgb(0x22E1D4),
                             ui::palette::Rgb(0x8C6CFF),
                             ui::palette::Rgb(0x3EE08F),
                             pal::kWhite};
  emitter.settings.emitBox = {700, 40};
  emitter.settings.speed = 1500;
  emitter.settings.spread = 70;
  emitter.settings.size = 30;
  emitter.settings.lifetime = 2.2f;
  return root;
}

// Takes the area's upper edge, negative below the panel's top, and turns it into the centre that
// Box wants. For example, top -420 and height 820 give a centre of -830, so the area ends at
// -1240, which is 400 above the bottom of the 1640 panel and clear of PlayAgain, whose top is at
// 365.
Node& ListArea(Node& panel, const char* name, float top, float height) {
  Node& area = Box(panel, name, kTop, {0, top - height / 2}, {880, height});
  return area;
}

Node& ScrollArea(Node& panel) {
  Node& scroll = ListArea(panel, "Scroll", -420, 820);
  scroll.AddComponent<engine::ScrollView>();
  Node& content = Box(scroll, "Content", kTop, {0, 0}, {880, 820});
  // With the pivot on the upper edge, position 0 sets the content flush with the top of the scroll
  // area, and a greater height extends it downwards only.
  content.SetPivot({0.5f, 1});
  scroll.GetComponent<engine::ScrollView>()->SetContent(&content);
  return scroll;
}

// The disc starts gold with dark text whatever the rank; ColourRankBadge sets the real colours and
// finds both nodes by these names.
void Badge(Node& row) {
  Node& badge = Panel(row, "BadgeBack", kLeft, {70, 0}, {96, 96}, pal::kGold, sprites::kCircle);
  Label(badge, "Badge", "", kStretch, {0, 2}, {0, 0},
        Style(52, pal::kInk, true, 0, engine::HorizontalAlignment::Center, true));
}

}  // namespace

void ColourRankBadge(Node& row, int order) {
  static constexpr engine::Color kMedals[] = {pal::kGold, ui::palette::Rgb(0xC9D1E0),
                                              ui::palette::Rgb(0xE0955A)};
  Node* back = row.Find("BadgeBack");
  auto* panel = back ? back->GetComponent<engine::Panel>() : nullptr;
  // Without a badge disc nothing changes, the text colour included.
  if (!panel) return;
  // This range check also guards the index into kMedals. Order 2 takes the last medal, while 3 or
  // a negative order gets violet with white text.
  const bool medal = order >= 0 && order < 3;
  panel->color = medal ? kMedals[order] : ui::palette::Rgb(0x5B4A8A);
  if (engine::Text* text = TextOf(row, "Badge")) text->SetColor(medal ? pal::kInk : pal::kWhite);
}

Node& BuildGameOverClassic(Node& templates) {
  Node& root = Frame(templates, "GameOverClassic");
  // Frame has just made this node, so the result of Find is used without a null check.
  Node& panel = *root.Find("Panel");
  ScrollArea(panel);
  // Covers 470 to 1070 below the panel's top, inside the room of Scroll, so the two containers
  // overlap.
  Node& low = ListArea(panel, "LowCount", -470, 600);
  (void)low;

  // The plate is 150 - 16 = 134 high, which leaves a gap of 16 between rows set one row height
  // apart. The pivot below makes a row's position that of its top edge.
  Node& row = Panel(panel, "Row", kTop, {0, 0}, {860, kGameOverRowHeight - 16}, pal::kGlass);
  row.SetPivot({0.5f, 1});
  Badge(row);
  ui::AddAvatar(row, "Avatar", ui::Anchor::Left, {136, 0}, 84);
  Node& name = Label(row, "Name", "", kLeft, {372, 0}, {260, 100},
                     Style(56, pal::kWhite, true, 30, kLeftAlign, true));
  // The shadow is added before Name_Show so that it lies beneath it. A name has to be written to
  // both copies to be seen, as the text of Name itself is made transparent.
  Label(name, "Name_Show_shadow", "", kStretch, {4, -4}, {0, 0},
        Style(56, {0, 0, 0, 0.35f}, true, 30, kLeftAlign, true));
  Label(name, "Name_Show", "", kStretch, {0, 0}, {0, 0},
        Style(56, pal::kWhite, true, 30, kLeftAlign, true));
  name.GetComponent<engine::Text>()->SetAlpha(0);  // the two copies above draw the name
  // In the 860 wide row, Amount ends at 615, aligned right, and Strike starts at 635, aligned
  // left, so the number and its word read as a pair.
  Label(row, "Amount", "", {{1, 0.5f}, {1, 0.5f}}, {-310, 0}, {130, 100},
        Style(72, pal::kGold, true, 36, kRightAlign, true));
  Label(row, "Strike", "", {{1, 0.5f}, {1, 0.5f}}, {-120, -4}, {210, 60},
        Style(36, {1, 1, 1, 0.75f}, true, 20, kLeftAlign));
  TextOf(row, "Strike")->SetWrap(false);  // one line: a long word shrinks instead
  row.SetActive(false);
  return root;
}

// Uses the same columns as the classic row, but the name is a single visible label.
Node& BuildGameOverList(Node& templates) {
  Node& root = Frame(templates, "GameOverList");
  Node& panel = *root.Find("Panel");
  ScrollArea(panel);
  Node& entry = Box(panel, "Entry", kTop, {0, 0}, {860, kGameOverRowHeight - 16});
  entry.SetPivot({0.5f, 1});
  // The plate is a child here, not the entry itself, and comes first so that the badge, avatar and
  // texts are drawn over it.
  Panel(entry, "Back", kStretch, {0, 0}, {0, 0}, pal::kGlass);
  Badge(entry);
  ui::AddAvatar(entry, "Avatar", ui::Anchor::Left, {136, 0}, 84);
  Label(entry, "Name", "", kLeft, {372, 0}, {260, 100},
        Style(56, pal::kWhite, true, 30, kLeftAlign, true));
  Label(entry, "Point", "", {{1, 0.5f}, {1, 0.5f}}, {-310, 0}, {130, 100},
        Style(72, pal::kGold, true, 36, kRightAlign, true));
  Label(entry, "PointStr", "", {{1, 0.5f}, {1, 0.5f}}, {-120, -4}, {210, 60},
        Style(36, {1, 1, 1, 0.75f}, true, 20, kLeftAlign));
  TextOf(entry, "PointStr")->SetWrap(false);
  // Only the entry is hidden here; the root stays active and relies on its templates parent to
  // keep it out of sight.
  entry.SetActive(false);
  return root;
}

}  // namespace quillora
