#include "game/layout/game_screen_layout.h"

#include <algorithm>

#include "engine/scene/camera.h"
#include "engine/scene/image.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh.h"
#include "engine/scene/opacity_group.h"
#include "game/layout/game_over_layout.h"
#include "game/layout/layout_kit.h"
#include "storage/text_lookup.h"
#include "ui/icons.h"
#include "ui/orientation.h"
#include "ui/player_avatar.h"

namespace quillora {
namespace {

// Where the ending effects centre: on the chosen slice as the close-up holds it up.
constexpr glm::vec2 kEffectsPortrait{-40, 440};
constexpr glm::vec2 kEffectsLandscape{-420, 60};

using engine::Node;
using namespace layout;
namespace pal = layout::palette;

std::string T(const char* key) {
  return TextLookup::GetText(key);
}

LabelStyle Style(float size, engine::Color color, bool bold = false, float minSize = 0) {
  LabelStyle s;
  s.size = size;
  s.color = color;
  s.bold = bold;
  s.minSize = minSize;
  return s;
}

// The icon font has no "full screen" name in the kit yet: its code point.
constexpr const char* kFullScreenIcon = ui::icons::kFullScreen;

LabelStyle IconStyle(float size, engine::Color color) {
  LabelStyle s = Style(size, color);
  s.font = kIconFont;
  s.wrap = false;
  return s;
}

LabelStyle Display(float size, engine::Color color, float minSize = 0) {
  LabelStyle s = Style(size, color, true, minSize);
  s.font = kDisplayFont;
  return s;
}

void BuildTopBar(GameScreenLayout& l, Node& root) {
  Node& back = ButtonBox(root, "BackButton", "", kTopLeft, {110, -120}, {140, 140}, pal::kGlass, {},
                         sprites::kCircle);
  l.backButton = back.Ref();
  Label(back, "Icon", ui::icons::kBack, kStretch, {0, 0}, {0, 0}, IconStyle(72, pal::kWhite));
  Node& settings = ButtonBox(root, "SettingsButton", "", kTopRight, {-110, -120}, {140, 140},
                             pal::kGlass, {}, sprites::kCircle);
  l.settingsButton = settings.Ref();
  Label(settings, "Icon", ui::icons::kSettings, kStretch, {0, 0}, {0, 0},
        IconStyle(72, pal::kWhite));

  Node& pack = Panel(root, "PackLabel", kTop, {0, -120}, {620, 120}, pal::kGlass, sprites::kPill);
  Panel(pack, "PackIconBack", kLeft, {70, 0}, {96, 96}, pal::kWhite, sprites::kCircle);
  Box(pack, "PackIcon", kLeft, {70, 0}, {80, 80}).AddComponent<engine::Image>().preserveAspect =
      true;
  Label(pack, "Label", "", kStretch, {50, 0}, {-150, -10}, Display(50, pal::kWhite, 30));
  l.packLabel = pack.Ref();
}

void BuildNamePanel(GameScreenLayout& l, Node& root) {
  // Under the wheel's close-up, where the spin button was: the wheel keeps the top half.
  Node& panel = Box(root, "NamePanel", {{0, 0.5f}, {1, 0.5f}}, {0, -560}, {-180, 320});
  panel.SetPivot({0.5f, 0.5f});
  Panel(panel, "Glow", kStretch, {0, 0}, {80, 40}, {0.1f, 0.05f, 0.22f, 0.82f});
  Panel(panel, "Accent", kTop, {0, -14}, {220, 10}, pal::kGold, sprites::kPill);
  // The chosen player's avatar, standing on the panel's upper edge.
  l.nameAvatar = ui::AddAvatar(panel, "NameAvatar", ui::Anchor::Top, {0, 70}, 150).Ref();
  l.nameLabel = Label(panel, "NameLabel", "", kLeft, {kNameHiddenX, 65}, {900, 150},
                      Display(112, pal::kGold, 56))
                    .Ref();
  Node& intro = Label(panel, "IntroLabel", "", kLeft, {450, -75}, {900, 110},
                      Style(58, pal::kWhite, true, 34));
  intro.SetGroupOpacity(0);
  l.introLabel = intro.Ref();
  l.namePanel = panel.Ref();
  panel.SetActive(false);
}

// What a sip is, over the wheel at the start of a player's first game; hidden until then.
void BuildRuleNote(GameScreenLayout& l, Node& root) {
  Node& note = Panel(root, "RuleNote", kTop, {0, -330}, {900, 250}, pal::kGlass);
  Label(note, "Text", "", kStretch, {0, 0}, {-60, -30}, Style(40, pal::kWhite, false, 26));
  note.SetActive(false);
  l.ruleNote = note.Ref();
}

void BuildControls(GameScreenLayout& l, Node& root) {
  Node& spin = ButtonBox(root, "SpinButton", T("Game/Spin"), kBottom, {0, 250}, {560, 190},
                         pal::kAccent, Display(92, pal::kWhite, 50));
  l.spinButton = spin.Ref();
  Panel(spin, "Shine", kTop, {0, -34}, {470, 46}, {1, 1, 1, 0.22f}, sprites::kPill);

  Node& speed = Box(root, "SpeedButton", kBottom, {-380, 250}, {170, 170});
  speed.AddComponent<engine::Button>();
  Panel(speed, "Background", kStretch, {0, 0}, {0, 0}, pal::kSky, sprites::kCircle);
  Label(speed, "Icon", ui::icons::kPlay, kCenter, {0, 20}, {90, 90}, IconStyle(76, pal::kWhite));
  // The speed's second text is the first one's drop shadow.
  Label(speed, "DisplayText", T("Game/Speed 1x"), kCenter, {3, -47}, {150, 60},
        Display(44, {0.05f, 0.02f, 0.15f, 0.35f}));
  Label(speed, "Text", T("Game/Speed 1x"), kCenter, {0, -44}, {150, 60}, Display(44, pal::kWhite));
  l.speedButton = speed.Ref();

  // The skip button reads as the speed button does: its symbol over a short word, which
  // shrinks to fit the longer languages ("Überspringen").
  Node& skip = ButtonBox(root, "SkipButton", "", kBottom, {380, 250}, {170, 170}, pal::kGlass, {},
                         sprites::kCircle);
  Label(skip, "Icon", ui::icons::kSkipNext, kCenter, {0, 20}, {90, 90}, IconStyle(76, pal::kWhite));
  LabelStyle skipWord = Display(40, pal::kWhite, 20);
  skipWord.wrap = false;
  Label(skip, "Label", T("Game/Skip"), kCenter, {0, -44}, {150, 60}, skipWord);
  l.skipButton = skip.Ref();
}

// --- the card ---------------------------------------------------------------------------

// The card's measures (panel units): its header, the room around its parts.
constexpr glm::vec2 kCardSize{920, 1340};
constexpr float kCardHeader = 220;
constexpr float kMedallion = 170;  // the pack icon's disc, on the header's lower edge
// Half the disc hangs below the header, so 220 + 85 = 305 units below the panel's top are taken
// before the body may begin.
constexpr float kCardHeaderRoom = kCardHeader + kMedallion / 2;
constexpr float kCardPadding = 36;
constexpr float kCardGap = 24;
constexpr float kBodyWidth = 800;

// The box's height of 196 is what ArrangeCard stacks with: 48 for the hint, 140 for the track and
// 8 between them. A taller part needs a taller box, or it runs into its neighbours.
void BuildTimer(Node& panel) {
  // A hint line over a track with restart, the number, play/pause and skip.
  Node& timer = Box(panel, "Timer", kCenter, {0, -400}, {840, 196});
  Label(timer, "Hint", T("Game/Timer"), kTop, {0, -24}, {800, 48},
        Style(34, pal::kMuted, true, 22));
  Node& track = Panel(timer, "Track", kBottom, {0, 70}, {840, 140}, {0.13f, 0.09f, 0.22f, 0.07f},
                      sprites::kPill);
  ButtonBox(track, "Restart", ui::icons::kReplay, kLeft, {80, 0}, {104, 104}, pal::kSky,
            IconStyle(58, pal::kWhite), sprites::kCircle);
  Label(track, "Number", "", kCenter, {-50, 0}, {190, 130}, Display(104, pal::kInk));
  Node& play = ButtonBox(track, "PlayPause", "", kCenter, {110, 0}, {118, 118}, pal::kAccent, {},
                         sprites::kCircle);
  Label(play, "Icon", ui::icons::kPlay, kStretch, {0, 0}, {0, 0}, IconStyle(70, pal::kWhite));
  ButtonBox(track, "Skip", T("Game/Skip"), {{1, 0.5f}, {1, 0.5f}}, {-125, 0}, {210, 96},
            pal::kMuted, Display(40, pal::kWhite, 22));
}

void BuildTrivia(Node& panel) {
  Node& trivia = Box(panel, "TriviaBanner", kCenter, {0, -300}, {840, 190});
  Node& panelT = Panel(trivia, "PanelT", kStretch, {0, 0}, {0, 0}, pal::kSky, sprites::kRounded);
  Node& answer = Box(panelT, "Answer", kStretch, {0, 0}, {0, 0});
  // One opacity group over the answer lets title, text and button fade together.
  answer.AddComponent<engine::OpacityGroup>();
  Label(answer, "AnswerTitle", T("Game/Answer"), kTop, {0, -34}, {700, 50},
        Style(36, {1, 1, 1, 0.8f}, true));
  Label(answer, "AnswerText", "", kCenter, {-100, -18}, {580, 110}, Display(58, pal::kWhite, 26));
  ButtonBox(answer, "HideAnswer", T("Game/Hide answer"), {{1, 0.5f}, {1, 0.5f}}, {-110, 0},
            {190, 80}, {1, 1, 1, 0.25f}, Style(32, pal::kWhite, true, 20));
  // Created after Answer and stretched over the same panel, the button covers the answer for as
  // long as it is active.
  Node& show = ButtonBox(panelT, "ShowAnswer", T("Game/Show answer"), kStretch, {0, 0}, {0, 0},
                         pal::kSky, Display(56, pal::kWhite, 30), sprites::kRounded);
  Label(show, "Hint", T("Banner/Trivia"), kBottom, {0, 30}, {780, 44},
        Style(30, {1, 1, 1, 0.75f}, true, 20));
}

void BuildLikes(Node& panel) {
  // The like row's two places (where ArrangeCard puts them) and the row itself.
  Node& like = Box(panel, "Like", kStretch, {0, 0}, {0, 0});
  // Bare markers without a graphic. "Like" fills the panel, so their places count from the panel's
  // centre, as ArrangeCard expects; -579 is what it works out for a 110-unit row: -670 + 36 + 55.
  Box(like, "LikeUp", kCenter, {0, -579}, {10, 10});
  Box(like, "LikeDown", kCenter, {0, -579}, {10, 10});
  Node& group = Box(like, "LikeDislike", kCenter, {0, -579}, {700, 110});
  Node& up = ButtonBox(group, "LikeButton", "", kLeft, {120, 0}, {104, 104}, pal::kMint, {},
                       sprites::kCircle);
  Label(up, "Icon", ui::icons::kThumbUp, kStretch, {0, 0}, {0, 0}, IconStyle(58, pal::kWhite));
  Label(group, "LikeCount", "", kLeft, {250, 0}, {160, 80}, Style(46, pal::kInk, true, 26));
  Node& down = ButtonBox(group, "DislikeButton", "", {{1, 0.5f}, {1, 0.5f}}, {-120, 0}, {104, 104},
                         pal::kMuted, {}, sprites::kCircle);
  Label(down, "Icon", ui::icons::kThumbDown, kStretch, {0, 0}, {0, 0}, IconStyle(58, pal::kWhite));
  Label(group, "DislikeCount", "", {{1, 0.5f}, {1, 0.5f}}, {-250, 0}, {160, 80},
        Style(46, pal::kInk, true, 26));
}

void BuildFullScreen(Node& card) {
  Node& full = Fill(card, "FullScreen");
  // The view is laid out landscape: a quarter turn inside the portrait canvas.
  Node& turn = Box(full, "Landscape", kCenter, {0, 0}, {1920, 1080});
  // The turned box of 1920 by 1080 covers 1080 across and 1920 down, and its children keep using
  // landscape coordinates.
  turn.SetLocalEulerAngles({0, 0, 90});
  Panel(turn, "Backdrop", kStretch, {0, 0}, {0, 0}, pal::kNight, sprites::kGradient);
  // Positions are of the centres: the face with the pack's name and the text, the way back
  // under it.
  Panel(turn, "Face", kCenter, {0, 50}, {1760, 820}, pal::kCard, sprites::kRounded);
  Label(turn, "PackName", "", kTop, {0, -150}, {1500, 80}, Display(56, pal::kAccent, 32));
  LabelStyle content = Display(84, pal::kInk, 36);
  Label(turn, "Content", "", kCenter, {0, 20}, {1560, 560}, content);
  ButtonBox(turn, "Exit", T("Game/Exit full screen"), kBottom, {0, 90}, {560, 110}, pal::kAccent,
            Style(42, pal::kWhite, true, 26));
  full.SetActive(false);
}

Node& BuildCard(Node& templates, const CardPoses& poses) {
  Node& card = Fill(templates, "Card");
  Panel(card, "Shade", kStretch, {0, 0}, {0, 0}, {0.03f, 0.01f, 0.08f, 0.62f}, sprites::kGradient);
  // What keeps the card whole on a low screen: the panel's resting place and its Done button.
  Node& fit = Box(card, "CardFit", kCenter, {0, 0}, {1000, 1800});
  Node& panel = Box(fit, "Panel", kCenter, poses.panelStart, kCardSize);
  Panel(panel, "Shadow", kCenter, {0, -22}, kCardSize + glm::vec2(20), pal::kShadow);
  Panel(panel, "Face", kStretch, {0, 0}, {0, 0}, pal::kCard);
  Panel(panel, "Header", kTop, {0, -kCardHeader / 2}, {kCardSize.x, kCardHeader}, pal::kAccent);
  // Square lower corners: the header meets the face in a straight line.
  Panel(panel, "HeaderBand", kTop, {0, -kCardHeader + 30}, {kCardSize.x, 60}, pal::kAccent,
        sprites::kFlat);

  // The title in the header; the pack icon on a white medallion across the header's edge.
  Node& name = Box(panel, "PlayerName", kCenter, poses.playerNameStart.position, {860, 300});
  Label(name, "Title", "", kTop, {0, -70}, {680, 90}, Display(58, pal::kWhite, 28));
  Panel(name, "IconShadow", kBottom, {0, 75}, glm::vec2(kMedallion + 16), {0, 0, 0, 0.12f},
        sprites::kCircle)
      .SetAnchoredPosition({0, kMedallion / 2 - 6});
  Node& iconBack = Panel(name, "IconBack", kBottom, {0, kMedallion / 2}, glm::vec2(kMedallion),
                         pal::kWhite, sprites::kCircle);
  // The group's own challenges wear their own emblem, a quill on their colour, where a pack
  // shows its icon.
  ui::AddAvatar(iconBack, "OwnEmblem", ui::Anchor::Center, {0, 0}, kMedallion - 34)
      .SetActive(false);
  Box(name, "Icon", kBottom, {0, kMedallion / 2}, {120, 120})
      .AddComponent<engine::Image>()
      .preserveAspect = true;
  // Whose turn it is: the player's (or the group's) avatar in the header's corner.
  ui::AddAvatar(panel, "PlayerAvatar", ui::Anchor::TopLeft, {32, -32}, 104);

  Node& challenge =
      Box(panel, "Challenge", kCenter, poses.challengeStart.position, {kBodyWidth, 840});
  LabelStyle body = Display(70, pal::kInk, 26);
  Label(challenge, "TextNoCard", "", kStretch, {0, 0}, {0, 0}, body);
  Label(challenge, "TextWithCard", "", kStretch, {0, 0}, {0, 0}, body);

  Node& banner = Panel(panel, "BannerBottom", kCenter, {0, -300}, {840, 170}, pal::kPenalty);
  Label(banner, "LastSentence", "", kStretch, {0, 0}, {-60, -24}, Display(52, pal::kWhite, 22));
  BuildTrivia(panel);
  BuildTimer(panel);
  BuildLikes(panel);
  ButtonBox(panel, "FullScreenButton", kFullScreenIcon, kTopRight, {-70, -70}, {96, 96},
            {1, 1, 1, 0.28f}, IconStyle(54, pal::kWhite), sprites::kCircle);
  ButtonBox(panel, "Done", T("Game/Done"), kBottom, {0, -150}, {600, 170}, pal::kMint,
            Display(84, pal::kWhite, 44));
  BuildFullScreen(card);
  return card;
}

// --- bottom banners ---------------------------------------------------------------------

// Banners come in from the top, just under the top bar, over the card's coloured header: the
// card's text, its buttons and its Done button below stay free to use.
constexpr float kBannerTop = 200;

void Countdown(Node& parent, glm::vec2 at) {
  Panel(parent, "WheelTrack", kLeft, at, {104, 104}, {1, 1, 1, 0.18f}, sprites::kRing);
  Node& ring = Panel(parent, "Wheel", kLeft, at, {104, 104}, pal::kGold, sprites::kRing);
  // Panel gives the ring shape an Image instead of an engine::Panel, so this lookup finds one;
  // with another sprite there would be none.
  ring.GetComponent<engine::Image>()->fill = engine::ImageFill::Radial360;
  Label(parent, "WheelText", "", kLeft, at, {104, 104}, Display(46, pal::kWhite));
}

Node& BuildThanks(Node& templates, const char* name, const char* key, engine::Color accent) {
  Node& banner = Panel(templates, name, kTop, {0, -kBannerTop - 105}, {1000, 210},
                       {0.12f, 0.07f, 0.24f, 0.96f});
  Panel(banner, "Accent", kLeft, {8, 0}, {16, 170}, accent, sprites::kPill);
  Countdown(banner, {90, 0});
  Label(banner, "Text", T(key), kStretch, {40, 0}, {-330, -30}, Style(44, pal::kWhite, true, 28));
  ButtonBox(banner, "Close", ui::icons::kClose, {{1, 0.5f}, {1, 0.5f}}, {-80, 0}, {96, 96},
            {1, 1, 1, 0.16f}, IconStyle(50, pal::kWhite), sprites::kCircle);
  return banner;
}

Node& BuildTip(Node& templates) {
  Node& banner = Box(templates, "TipBanner", kTop, {0, -kBannerTop - 125}, {1000, 250});
  Node& panel = Panel(banner, "Panel", kStretch, {0, 0}, {0, 0}, {0.12f, 0.07f, 0.24f, 0.96f});
  Countdown(panel, {90, 0});
  Node& first = Box(panel, "First", kStretch, {10, 0}, {-330, -20});
  Label(first, "Text", T("Banner/Tip first"), kTop, {0, -50}, {640, 80},
        Display(50, pal::kGold, 30));
  ButtonBox(first, "SeeMore", T("Banner/See more"), kBottom, {-120, 60}, {300, 80}, pal::kSky,
            Style(34, pal::kWhite, true, 22));
  ButtonBox(first, "Like", ui::icons::kThumbUp, kBottom, {120, 60}, {84, 84}, pal::kMint,
            IconStyle(44, pal::kWhite), sprites::kCircle);
  ButtonBox(first, "Dislike", ui::icons::kThumbDown, kBottom, {230, 60}, {84, 84}, pal::kMuted,
            IconStyle(44, pal::kWhite), sprites::kCircle);
  Label(panel, "More", T("Banner/Tip more"), kStretch, {10, 0}, {-330, -30},
        Style(38, pal::kWhite, true, 24));
  ButtonBox(panel, "Close", ui::icons::kClose, {{1, 0.5f}, {1, 0.5f}}, {-80, 0}, {96, 96},
            {1, 1, 1, 0.16f}, IconStyle(50, pal::kWhite), sprites::kCircle);
  return banner;
}

std::vector<std::shared_ptr<engine::Material>> ConfettiMaterials() {
  std::vector<std::shared_ptr<engine::Material>> list;
  for (engine::Color c : {pal::kAccent, pal::kGold, pal::kMint, pal::kSky,
                          engine::Color{0.75f, 0.45f, 1.0f, 1}, engine::Color{1, 1, 1, 1}}) {
    auto m = std::make_shared<engine::Material>();
    m->name = "Confetti";
    m->color = c;
    m->emissionEnabled = true;
    // Emission at 0.35 of the colour keeps pieces visible when they face away from the light.
    m->emissionColor = c * 0.35f;
    list.push_back(std::move(m));
  }
  return list;
}

}  // namespace

// Works upwards from the panel's bottom with a running edge, `bottom`, then gives the body what is
// left. For a 1340-unit panel with timer and plain banner the edge starts at -634, the like row
// lifts it to -500, the timer (196) to -280 and the banner (170) to -86. The top is 670 - 305 - 24
// = 341, so the body is 427 high, centred at 127.5. Without either it is 841 high, centred at
// -79.5.
CardPoses ArrangeCard(Node& card, const CardParts& parts, const CardPoses& poses) {
  CardPoses out = poses;
  Node* panel = card.Find("Panel");
  // With no panel to measure, the poses come back as they were given.
  if (!panel) return out;
  const float half = panel->Size().y / 2;
  float bottom = -half + kCardPadding;  // where the next part up starts
  auto stack = [&](Node* node) {
    // A part that is not found takes no room, not even its gap.
    if (!node) return;
    const float height = node->Size().y;
    node->SetAnchoredPosition({0, bottom + height / 2});
    bottom += height + kCardGap;
  };
  Node* row = card.Find("LikeDislike");
  const float rowHeight = row ? row->Size().y : 0;
  for (const char* place : {"LikeUp", "LikeDown"})
    if (Node* node = card.Find(place)) node->SetAnchoredPosition({0, bottom + rowHeight / 2});
  // The like row takes its room whatever the card shows; `parts` has no say in it.
  bottom += rowHeight + kCardGap;
  if (parts.timer) stack(card.Find("Timer"));
  if (parts.banner) stack(card.Find(parts.trivia ? "TriviaBanner" : "BannerBottom"));
  const float top = half - kCardHeaderRoom - kCardGap;
  const float centre = (top + bottom) / 2;
  // The width is kept; the clamp stops the height going below zero if the stack passes the
  // header's limit.
  if (Node* body = card.Find("Challenge"))
    body->SetSize({kBodyWidth, std::max(0.0f, top - bottom)});
  // Both ends get the same place, so it does not matter which of them the animation picks.
  out.challengeEnd = out.challengeEndWithCard = {{0, centre}, 1};
  out.challengeStart = {{0, centre - 50}, poses.challengeStart.scale};
  return out;
}

// The camera: on a tall screen at the world's origin; on a wide one to the right of it, so
// the wheel (straight ahead of the origin) shows in the left half, and with a narrower view,
// so the wheel fills more of the screen's lower height.
constexpr float kTallFieldOfView = 38;
constexpr float kWideFieldOfView = 30;
constexpr glm::vec3 kWideCameraPosition{10, 1, 0};

GameScreenLayout BuildGameScreenLayout(Node& root) {
  GameScreenLayout l;
  l.root = root.Ref();
  Panel(root, "Background", kStretch, {0, 0}, {0, 0}, pal::kDusk, sprites::kGradient);
  Node& world = root.AddChild("World");
  l.world = world.Ref();
  // The camera looks down +z at the wheel; the key light comes from the upper left.
  Node& camera = world.AddChild("Camera");
  camera.AddComponent<engine::Camera>().fieldOfView = kTallFieldOfView;
  Node& light = world.AddChild("KeyLight");
  light.SetLocalEulerAngles({28, -24, 0});
  light.AddComponent<engine::Light>();
  l.wheel = BuildWheelAssets(world);
  l.confetti = ConfettiMaterials();
  l.wheelLabels = Fill(root, "WheelLabels").Ref();
  l.effects = Box(root, "EndingEffects", kCenter, kEffectsPortrait, {1080, 1100}).Ref();

  BuildNamePanel(l, root);
  BuildRuleNote(l, root);
  BuildControls(l, root);
  l.cards = Fill(root, "Cards").Ref();
  Node& catcher = Fill(root, "HurryCatcher");
  catcher.AddComponent<engine::Button>();
  catcher.SetActive(false);
  l.hurryCatcher = catcher.Ref();
  // Over the card's shade: the pack label names the card's pack, settings stay at hand.
  BuildTopBar(l, root);
  l.banners = Fill(root, "Banners").Ref();
  l.fullScreen = Fill(root, "FullScreenLayer").Ref();

  Node& templates = Fill(root, "Templates");
  templates.SetActive(false);
  l.cardTemplate = BuildCard(templates, l.cardPoses).Ref();
  l.tipBannerTemplate = BuildTip(templates).Ref();
  l.likeBannerTemplate =
      BuildThanks(templates, "LikeBanner", "Banner/Like thanks", pal::kMint).Ref();
  l.dislikeBannerTemplate =
      BuildThanks(templates, "DislikeBanner", "Banner/Dislike thanks", pal::kSky).Ref();
  l.gameOverClassicTemplate = BuildGameOverClassic(templates).Ref();
  l.gameOverListTemplate = BuildGameOverList(templates).Ref();

  // On a wide screen the wheel stands in the left half and its buttons in the right one (the
  // camera looks from the right of the wheel, a little closer), the name shows beside the
  // wheel's close-up instead of under it, and the pack label leaves the top's middle to the card.
  engine::NodeRef namePanelRef = l.namePanel;
  engine::NodeRef packLabelRef = l.packLabel;
  engine::NodeRef cameraRef = camera.Ref();
  struct Control {
    engine::NodeRef node;
    glm::vec2 tall, wide;  // centre above the bottom; centre from the screen's centre
  };
  const std::vector<Control> controls = {{l.spinButton, {0, 250}, {470, 60}},
                                         {l.speedButton, {-380, 250}, {330, -190}},
                                         {l.skipButton, {380, 250}, {610, -190}}};
  engine::NodeRef effectsRef = l.effects;
  engine::NodeRef ruleNoteRef = l.ruleNote;
  ui::OnOrientation(root, [namePanelRef, packLabelRef, cameraRef, controls, effectsRef,
                           ruleNoteRef](bool landscape) {
    if (Node* cameraNode = cameraRef.Get()) {
      cameraNode->SetLocalPosition(landscape ? kWideCameraPosition : glm::vec3(0));
      if (auto* lens = cameraNode->GetComponent<engine::Camera>())
        lens->fieldOfView = landscape ? kWideFieldOfView : kTallFieldOfView;
    }
    for (const Control& c : controls) {
      Node* node = c.node.Get();
      if (!node) continue;
      node->SetAnchors(landscape ? kCenter.min : kBottom.min,
                       landscape ? kCenter.max : kBottom.max);
      node->SetAnchoredPosition(landscape ? c.wide : c.tall);
    }
    // The unit's rule: over the wheel, or above the buttons beside it.
    if (Node* note = ruleNoteRef.Get()) {
      note->SetAnchors(landscape ? kCenter.min : kTop.min, landscape ? kCenter.max : kTop.max);
      note->SetAnchoredPosition(landscape ? glm::vec2(430, 300) : glm::vec2(0, -330));
      note->SetSizeDelta(landscape ? glm::vec2(700, 260) : glm::vec2(900, 250));
    }
    // The ending effects play over the chosen slice of the close-up.
    if (Node* effects = effectsRef.Get())
      effects->SetAnchoredPosition(landscape ? kEffectsLandscape : kEffectsPortrait);
    Node* namePanel = namePanelRef.Get();
    Node* packLabel = packLabelRef.Get();
    if (!namePanel || !packLabel) return;
    if (landscape) {
      namePanel->SetAnchors({0.5f, 0.5f}, {1, 0.5f});
      namePanel->SetAnchoredPosition({0, -60});
      namePanel->SetSizeDelta({-100, 320});
      packLabel->SetAnchors(kLeft.min, kLeft.max);
      packLabel->SetAnchoredPosition({350, 300});
    } else {
      namePanel->SetAnchors({0, 0.5f}, {1, 0.5f});
      namePanel->SetAnchoredPosition({0, -560});
      namePanel->SetSizeDelta({-180, 320});
      packLabel->SetAnchors(kTop.min, kTop.max);
      packLabel->SetAnchoredPosition({0, -120});
    }
  });

  // Before any pack colours it, the wheel wears the night palette.
  l.firstColorSet.colors = {pal::kAccent,
                            pal::kGold,
                            pal::kSky,
                            pal::kMint,
                            engine::Color{0.75f, 0.45f, 1.0f, 1},
                            engine::Color{1.0f, 0.55f, 0.3f, 1}};
  l.firstColorSet.colorDark = {0.17f, 0.1f, 0.3f, 1};
  l.firstColorSet.colorRing = {0.55f, 0.36f, 0.95f, 1};
  return l;
}

}  // namespace quillora
