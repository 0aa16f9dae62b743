/*
 * Builds the whole first-run onboarding as a tree of scene nodes: a root with a background, a
 * stack of pages, a step bar and a back button. Two public builders share one routine and differ
 * in the root's name and in whether the segment page comes first. Each page builder attaches its
 * screen component, hands it the nodes and settings it needs, and calls Created() after that. The
 * root's manager receives the screens in page order, then the bar and the back button, and is
 * started last.
 */
#include "onboarding/onboarding_layout.h"

#include "engine/scene/button.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/panel.h"
#include "engine/scene/press_feedback.h"
#include "engine/scene/text_label.h"
#include "engine/screens/back_action.h"
#include "onboarding/onboarding_manager.h"
#include "onboarding/onboarding_player_screen.h"
#include "onboarding/onboarding_progress_bar.h"
#include "onboarding/onboarding_segment_screen.h"
#include "onboarding/onboarding_survey_screen.h"
#include "players/player_layout.h"
#include "players/player_ui.h"
#include "storage/text_lookup.h"
#include "ui/kit.h"

namespace quillora {
namespace {
using engine::Node;
using ui::Anchor;
namespace pal = ui::palette;

// Each page stretches over the same parent, so pages lie on top of one another; the opacity group
// lets one page fade as a whole.
Node& Page(Node& pages, const char* name) {
  Node& page = pages.AddUiChild(name);
  ui::Stretch(page);
  page.AddComponent<engine::OpacityGroup>();
  return page;
}

// A big choice card of the segment page: an icon in an accent disc and a label.
Node& SegmentCard(Node& page, const char* name, const char* icon, const std::string& label, float y,
                  const engine::Color& accent) {
  // The whole card is the button; its icon, label and chevron are children laid over it.
  Node& card = ui::AddPanel(page, name, Anchor::Center, {0, y}, {860, 380}, ui::SurfaceLook());
  card.AddComponent<engine::Button>();
  card.AddComponent<engine::PressFeedback>();
  ui::PanelLook disc = ui::AccentLook(accent);
  // Half of the disc's 220 size, which turns the square panel into a circle.
  disc.radius = 110;
  // The disc covers part of the card, so it lets touches through to the card's button.
  disc.catchesTouches = false;
  Node& circle = ui::AddPanel(card, "Disc", Anchor::Left, {70, 0}, {220, 220}, disc);
  ui::AddIcon(circle, "Icon", icon, Anchor::Center, {0, 0}, 120, pal::kInk);
  ui::TextLook look = ui::HeadingText();
  look.horizontal = engine::HorizontalAlignment::Left;
  ui::AddLabel(card, "Label", label, Anchor::Left, {340, 0}, {460, 160}, look);
  ui::AddIcon(card, "Chevron", ui::icons::kChevronRight, Anchor::Right, {-50, 0}, 80,
              pal::kTextMuted);
  return card;
}

Node& SegmentPage(Node& pages) {
  Node& page = Page(pages, "SegmentPage");
  ui::AddTitle(page, "Title", TextLookup::GetText("OnBoarding/Segment/Title"), Anchor::Top,
               {0, -330}, {960, 240});
  // The cards are 380 high with centres at 120 and -320, so 440 apart, which leaves a gap of 60
  // between them.
  Node& friends =
      SegmentCard(page, "Friends", ui::icons::kGroup,
                  TextLookup::GetText("OnBoarding/Segment/Friends"), 120, pal::kAccent2);
  Node& couple = SegmentCard(page, "Couple", ui::icons::kHeart,
                             TextLookup::GetText("OnBoarding/Segment/Couple"), -320, pal::kAccent);
  // The couple card is passed first although the friends card is built first. Both are plain
  // nodes, so swapped arguments would still compile.
  auto& screen = page.AddComponent<OnboardingSegmentScreen>(couple, friends);
  screen.Created();
  return page;
}

// One question: its title and a pill per choice, stacked from `top` down. Returns its height.
float Question(Node& branch, const char* name, int surveyId, int choices, const char* key,
               float top) {
  Node& question = branch.AddUiChild(name);
  const float choiceHeight = 104, gap = 16, titleHeight = 96;
  // Each choice takes 104 + 16 = 120, including a gap after the last one: three choices give 96 +
  // 360 = 456, four give 576.
  const float height = titleHeight + choices * (choiceHeight + gap);
  ui::Place(question, Anchor::Top, {0, top}, {900, height});
  ui::TextLook title = ui::HeadingText();
  title.size = 54;
  title.autoSize = true;
  ui::AddLabel(question, "tmpTitle", "", Anchor::Top, {0, 0}, {900, titleHeight - 10}, title);
  auto& group = question.AddComponent<OnboardingSurveyGroup>();
  group.surveyId = surveyId;
  group.saveToPreferenceKey = key;
  for (int i = 0; i < choices; ++i) {
    // Named after the question too, so each choice can be found by name alone.
    Node& choice =
        question.AddUiChild("Survey" + std::to_string(surveyId) + "Choice" + std::to_string(i));
    // Offsets are relative to the question's top and grow downwards as negative y: choices 0, 1
    // and 2 sit at -96, -216 and -336.
    ui::Place(choice, Anchor::Top, {0, -titleHeight - i * (choiceHeight + gap)},
              {860, choiceHeight});
    choice.AddComponent<engine::Button>();
    choice.AddComponent<engine::PressFeedback>();
    ui::PanelLook pill;
    pill.color = pill.bottomColor = engine::Color(1, 1, 1, 0.1f);
    // Half the height, 52, gives the pill fully round ends.
    pill.radius = choiceHeight / 2;
    pill.borderWidth = 2;
    pill.shadow = false;
    ui::AddPanel(choice, "Bg", Anchor::Stretch, {0, 0}, {0, 0}, pill);
    ui::TextLook text = ui::BodyText();
    text.autoSize = true;
    ui::AddLabel(choice, "Text", "", Anchor::Stretch, {0, 0}, {-60, 0}, text);
    auto& entry = choice.AddComponent<SurveyEntry>();
    // Choice ids count from 0, in the order the pills are stacked.
    entry.choiceId = i;
    entry.colBgSelected = pal::kAccent;
    entry.colSelectedText = pal::kText;
    entry.Created();
  }
  // Called after the loop, when all the entries exist below the question and have had their own
  // Created() call.
  group.Created();
  return height;
}

Node& SurveyPage(Node& pages) {
  Node& page = Page(pages, "SurveyPage");
  auto& screen = page.AddComponent<OnboardingSurveyScreen>();
  // Friends are asked who plays (which names the audience) and the mood (which orders the
  // packs); couples how long they have been together, and the mood.
  Node& friends = page.AddUiChild("FriendBranch");
  ui::Stretch(friends);
  const float top = -260;
  const float first = Question(friends, "GroupQuestion", 1, 3, kGroupQuestionKey, top);
  // Placed below the first question with 40 between: -260 - 456 - 40 = -756. The mood question has
  // the same survey id and key in both branches, so a change to one has to be made in the other
  // too.
  Question(friends, "MoodQuestion", 2, 4, kMoodQuestionKey, top - first - 40);
  Node& couple = page.AddUiChild("CoupleBranch");
  ui::Stretch(couple);
  const float coupleFirst = Question(couple, "TogetherQuestion", 3, 3, kCoupleQuestionKey, top);
  Question(couple, "MoodQuestion", 2, 4, kMoodQuestionKey, top - coupleFirst - 40);
  // Both branches occupy the same area, so just one may be active; the friend branch is the one
  // left on.
  couple.SetActive(false);
  screen.friendBranch = friends.Ref();
  screen.coupleBranch = couple.Ref();
  screen.btnCta = ui::AddPrimaryButton(page, "Continue", TextLookup::GetText("OnBoarding/Continue"),
                                       Anchor::Bottom, {0, 130}, {760, 160})
                      .Ref();
  screen.requireAllAnswers = true;
  screen.autoAdvanceWhenComplete = false;
  // Comes after the branches, the button and both flags are set, so the screen never starts half
  // configured.
  screen.Created();
  return page;
}

Node& PlayerPage(Node& pages) {
  Node& page = Page(pages, "PlayerPage");
  PlayerListViews views = BuildPlayerList(page, true);
  auto& list = views.root->AddComponent<PlayerUI>(views);
  auto& screen = page.AddComponent<OnboardingPlayerScreen>();
  // The screen keeps a plain pointer to the list, and the click handlers below hold references to
  // both components, so neither may be destroyed while the other parts still use it.
  screen.playerUI = &list;
  ui::OnClick(*views.btnAddPlayer.Get(), [&list] { list.ClickAdd(); });
  ui::OnClick(*views.btnPlayCta.Get(), [&screen] { screen.ClickNext(); });
  screen.Created();
  return page;
}

Node& BuildOnboarding(Node& parent, const char* name, bool withSegment) {
  Node& root = parent.AddUiChild(name);
  ui::Stretch(root);
  ui::Background(root);
  auto& manager = root.AddComponent<OnboardingManager>();

  Node& pages = root.AddUiChild("Pages");
  ui::Stretch(pages);
  // The order of these pushes is the order of the pages; without the segment page the survey is
  // first.
  if (withSegment)
    manager.onboardingScreens.push_back(SegmentPage(pages).GetComponent<OnboardingSegmentScreen>());
  manager.onboardingScreens.push_back(SurveyPage(pages).GetComponent<OnboardingSurveyScreen>());
  manager.onboardingScreens.push_back(PlayerPage(pages).GetComponent<OnboardingPlayerScreen>());

  // The step bar: one segment per page of the longest variant.
  Node& bar = root.AddUiChild("ProgressBar");
  ui::Place(bar, Anchor::Top, {0, -90}, {600, 60});
  std::vector<Node*> segments;
  for (int i = 0; i < 3; ++i) {
    ui::PanelLook look;
    look.radius = 8;
    look.shadow = false;
    look.catchesTouches = false;
    // Steps start at 0, 166 and 332 and are 150 wide, so they are 16 apart and end at 482, clear
    // of the 90 wide count label at the right end of the 600 wide bar.
    segments.push_back(&ui::AddPanel(bar, "Step" + std::to_string(i), Anchor::Left, {i * 166.0f, 0},
                                     {150, 16}, look));
  }
  ui::TextLook label = ui::CaptionText();
  label.bold = true;
  Node& count =
      ui::AddLabel(bar, "StepCount", "", Anchor::Right, {0, 0}, {90, 60}, label).GetNode();
  auto& progress = bar.AddComponent<OnboardingProgressBarController>(segments, &count, false);
  progress.colDone = pal::kAccent;
  progress.colNotDone = pal::Rgb(0x4F2C64);
  // Awake() follows the colours, so they are already in place when the bar sets itself up.
  progress.Awake();
  manager.progressBar = &progress;

  Node& back = ui::AddIconButton(root, "Back", ui::icons::kBack, Anchor::TopLeft, {60, -60});
  ui::OnClick(back, [&manager] { manager.Back(); });
  manager.backButton = back.Ref();
  // Back goes a page back, as the button does; on the first page (no button) it waits.
  engine::BackAction::Press(root, back);
  // Has to stay last: by now the manager holds its screens, the progress bar and the back button.
  manager.Begin();
  return root;
}

}  // namespace

// Three pages: segment, survey, players.
Node& BuildSegmentOnboarding(Node& parent) {
  return BuildOnboarding(parent, "OnboardingSegment", true);
}

// Two pages, survey and players, though the step bar is still built with three segments.
Node& BuildClassicOnboarding(Node& parent) {
  return BuildOnboarding(parent, "OnboardingClassic", false);
}

}  // namespace quillora
