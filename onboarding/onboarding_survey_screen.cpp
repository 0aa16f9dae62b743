/*
 * Runs the onboarding's question page. A tap on a choice goes up to its question, which marks that
 * choice, stores the answer if it has a key, and calls its listeners; the page is one of them and
 * refreshes its continue button. Continuing reports the answers, then asks the manager for the
 * next page. The selection lives in the entries' isSelected flags alone, so answers and
 * completeness are worked out from them on each call. A question's Created() has to run before its
 * choices can be tapped, since it makes itself their owner.
 */
#include "onboarding/onboarding_survey_screen.h"

#include <fmt/format.h>

#include "analytics/onboarding_analytics.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/panel.h"
#include "engine/scene/text_label.h"
#include "onboarding/onboarding_manager.h"
#include "platform/context.h"
#include "storage/text_lookup.h"

namespace quillora {
namespace {

// Each search starts again from the front after an erase, so repeated tags go too: "<b>Hi</b>"
// becomes "Hi".
std::string WithoutBold(std::string text) {
  for (const char* tag : {"<b>", "</b>"})
    for (size_t at; (at = text.find(tag)) != std::string::npos;)
      text.erase(at, std::string(tag).size());
  return text;
}

}  // namespace

// ---- a choice ------------------------------------------------------------------------------

void SurveyEntry::Created() {
  // A background or label assigned beforehand is kept; the lookup by name only fills empty
  // references.
  if (!bg) bg = engine::RefTo(GetNode().Find("Bg"));
  if (!tmpChoice) tmpChoice = engine::RefTo(GetNode().Find("Text"));
  if (auto* button = GetNode().GetComponent<engine::Button>())
    button->AddListener([this] { Click(); });
  isSelected = false;
  SetupUI();
}

void SurveyEntry::InitSurveyChoice(int id) {
  surveyId = id;
  engine::Node* choice = tmpChoice.Get();
  // The key takes the bare choice id, not the answer value: question 2, choice 0 reads
  // "OnBoarding/Survey2/Choice0".
  if (auto* text = choice ? choice->GetComponent<engine::Text>() : nullptr)
    text->SetText(TextLookup::GetText(fmt::format("OnBoarding/Survey{0}/Choice{1}", id, choiceId)));
}

void SurveyEntry::SetupUI() {
  if (engine::Node* back = bg.Get())
    if (auto* panel = back->GetComponent<engine::Panel>()) {
      const engine::Color to = isSelected ? colBgSelected : colBgNotSelected;
      // A quick change of mind can come within the 0.25 s fade; the old fade is ended first so
      // that two don't write the same colour. The new one gets the same target, which lets the
      // next call find it.
      engine::Current().Tweens().Kill(back);
      // Both lambdas hold a bare panel pointer, hence the tween's lifetime is bound to the panel.
      // Writing both colours keeps the background flat, without a gradient.
      engine::Current()
          .Tweens()
          .To<glm::vec4>([panel] { return panel->color; },
                         [panel](glm::vec4 c) { panel->color = panel->bottomColor = c; }, to, 0.25)
          .SetTarget(back)
          .SetLifetime(panel);
    }
  engine::Node* choice = tmpChoice.Get();
  if (auto* text = choice ? choice->GetComponent<engine::Text>() : nullptr) {
    engine::node_tweens::TextColor(*choice, isSelected ? colSelectedText : colNotSelectedText,
                                   0.25);
    // Tags are stripped before they are added, so running this twice on a selected choice doesn't
    // nest them.
    std::string plain = WithoutBold(text->GetText());
    text->SetText(isSelected ? "<b>" + plain + "</b>" : plain);
  }
}

void SurveyEntry::Click() {
  if (!Owner) {
    Context::Current().Logger().Write(
        "'" + GetNode().Name() + "' has no OnboardingSurveyGroup owner, the click is ignored.");
    return;
  }
  Owner->SelectChoice(choiceId);
}

// ---- a question ----------------------------------------------------------------------------

void OnboardingSurveyGroup::Created() {
  if (entries.empty()) entries = GetNode().GetComponentsInChildren<SurveyEntry>(true);
  if (!tmpTitle) tmpTitle = engine::RefTo(GetNode().Find("tmpTitle"));
  // Click() ignores taps on a choice without an owner, so this link is what makes the choices
  // work.
  for (SurveyEntry* entry : entries) entry->Owner = this;
  ApplyTexts();
}

void OnboardingSurveyGroup::ApplyTexts() {
  engine::Node* titleNode = tmpTitle.Get();
  if (auto* title = titleNode ? titleNode->GetComponent<engine::Text>() : nullptr)
    title->SetText(TextLookup::GetText(fmt::format("OnBoarding/Survey{0}/Title", surveyId)));
  for (SurveyEntry* entry : entries) entry->InitSurveyChoice(surveyId);
}

void OnboardingSurveyGroup::SetSurveyId(int id) {
  surveyId = id;
  ApplyTexts();
}

// The plus 1 keeps the first choice apart from no answer: choice 0 gives 1, and 0 means nothing is
// selected.
int OnboardingSurveyGroup::SelectedChoiceId() const {
  for (const SurveyEntry* entry : entries)
    if (entry->isSelected) return entry->choiceId + 1;
  return 0;
}

// Picking the selected choice again leaves it selected and still notifies the listeners. An id
// that matches no entry clears the question, and 0 is stored.
void OnboardingSurveyGroup::SelectChoice(int choiceId) {
  for (SurveyEntry* entry : entries) {
    entry->isSelected = entry->choiceId == choiceId;
    entry->SetupUI();
  }
  if (!saveToPreferenceKey.empty()) {
    PreferenceStore& prefs = Context::Current().Prefs();
    // Runs after the flags are updated, because the stored value is read back from them.
    prefs.SetInt(saveToPreferenceKey, SelectedChoiceId());
    prefs.Save();
  }
  // The loop runs over a copy, so a listener may register another one without invalidating the
  // iteration; the newcomer is first called on the next pick.
  auto listeners = _picked;
  for (auto& listener : listeners) listener(*this, choiceId);
}

// Resets the flags and looks only: the stored preference stays as it was and no listener is
// called, so the page's button follows at its next RefreshCta().
void OnboardingSurveyGroup::ClearSelection() {
  for (SurveyEntry* entry : entries) {
    entry->isSelected = false;
    entry->SetupUI();
  }
}

// ---- the page ------------------------------------------------------------------------------

void OnboardingSurveyScreen::Created() {
  OnboardingScreenBase::Created();
  if (groups.empty()) groups = GetNode().GetComponentsInChildren<OnboardingSurveyGroup>(true);
  for (OnboardingSurveyGroup* group : groups)
    group->OnChoicePicked(
        [this](OnboardingSurveyGroup& g, int choice) { HandleChoicePicked(g, choice); });
  if (btnCta)
    if (auto* button = btnCta->GetComponent<engine::Button>())
      button->AddListener([this] { ClickNext(); });
  RefreshCta();
}

void OnboardingSurveyScreen::Show() {
  // Lets a page reached again through Back be submitted once more. The branch is then chosen
  // before the button is refreshed, since it decides which questions count.
  _submitted = false;
  ApplySegment();
  RefreshCta();
  OnboardingScreenBase::Show();
}

void OnboardingSurveyScreen::ApplySegment() {
  if (!friendBranch && !coupleBranch) return;
  OnboardingManager* manager = Manager();
  // Anything but Couple shows the friends' branch, including no segment yet or no manager.
  const bool couple = manager && manager->SelectedSegment == Models::SegmentType::Couple;
  if (friendBranch) friendBranch->SetActive(!couple);
  if (coupleBranch) coupleBranch->SetActive(couple);
}

bool OnboardingSurveyScreen::IsGroupEnabled(const OnboardingSurveyGroup* group) const {
  if (!group) return false;
  // Only the branches inside the page decide; whether the page itself is on show does not (it
  // is still hidden while Show() readies it on the way back).
  for (const engine::Node* node = &group->GetNode(); node; node = node->Parent()) {
    if (node == &GetNode()) return true;
    if (!node->ActiveSelf()) return false;
  }
  // Reached only by a group that isn't below this page and has no inactive node above it.
  return true;
}

// Questions of the hidden branch are skipped. With answers 2 and 0 in the active branch the result
// is false; with 2 and 1 it is true. A page with no enabled question is never complete, hence the
// separate flag.
bool OnboardingSurveyScreen::IsComplete() const {
  bool any = false;
  for (const OnboardingSurveyGroup* group : groups) {
    if (!IsGroupEnabled(group)) continue;
    any = true;
    if (!group->HasAnswer()) return false;
  }
  return any;
}

// The index counts all questions, those of a hidden branch included. An index out of range gives
// 0, the same as no answer.
int OnboardingSurveyScreen::GetAnswer(int groupIndex) const {
  if (groupIndex < 0 || groupIndex >= static_cast<int>(groups.size()) || !groups[groupIndex])
    return 0;
  return groups[groupIndex]->SelectedChoiceId();
}

void OnboardingSurveyScreen::RefreshCta() {
  if (!btnCta) return;
  if (auto* button = btnCta->GetComponent<engine::Button>()) button->interactable = CanAdvance();
  btnCta->SetGroupOpacity(CanAdvance() ? 1.0f : 0.45f);
}

void OnboardingSurveyScreen::HandleChoicePicked(OnboardingSurveyGroup&, int) {
  RefreshCta();
  if (!IsComplete()) return;
  // Reached on every pick while the page is complete, so changing an answer afterwards calls these
  // listeners again.
  auto listeners = _completed;
  for (auto& listener : listeners) listener();
  if (autoAdvanceWhenComplete) ClickNext();
}

void OnboardingSurveyScreen::ClickNext() {
  // Both the button and the automatic advance end up here; the flag lets one visit to the page
  // send its answers and move on only once.
  if ((requireAllAnswers && !IsComplete()) || _submitted) return;
  _submitted = true;
  OnboardingManager* manager = Manager();
  SendAnswers(manager);
  if (manager) manager->NextScreen();
}

void OnboardingSurveyScreen::SendAnswers(OnboardingManager* manager) {
  const OnboardingSurveyGroup* first = nullptr;
  for (const OnboardingSurveyGroup* group : groups) {
    if (!IsGroupEnabled(group)) continue;
    // When answers aren't required, an unanswered question is reported as 0.
    OnboardingAnalytics::SendSurveyAnswer(group->SurveyId(), group->SelectedChoiceId());
    if (!first) first = group;
  }
  const Models::SegmentType segment =
      manager ? manager->SelectedSegment : Models::SegmentType::None;
  // The audience is built from the first enabled question only, so a couple's page uses the couple
  // branch's first question.
  OnboardingAnalytics::SendAudience(segment, first ? first->SelectedChoiceId() : 0);
}

}  // namespace quillora
