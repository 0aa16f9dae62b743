#pragma once
// The survey page of the onboarding and its parts: a question (OnboardingSurveyGroup) with its
// choices (SurveyEntry). The page can hold a branch of questions for friends and one for
// couples; only the questions of the active branch count. Answers are a choice's id plus 1
// (0: none); a question can store its answer under a preference key.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "onboarding/onboarding_screen_base.h"

namespace quillora {

class OnboardingSurveyGroup;
class OnboardingManager;

class SurveyEntry : public engine::Component {
 public:
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }
  // Finds its background ("Bg") and label ("Text") below its node; starts unselected.
  void Created();
  void InitSurveyChoice(int id);
  void SetupUI();
  void Click();

  int surveyId = 0;
  int choiceId = 0;
  bool isSelected = false;
  OnboardingSurveyGroup* Owner = nullptr;
  engine::NodeRef bg;
  engine::NodeRef tmpChoice;
  engine::Color colBgSelected{1, 1, 1, 1};
  engine::Color colBgNotSelected{1, 1, 1, 0.1f};
  engine::Color colSelectedText{0.13f, 0.09f, 0.22f, 1};
  engine::Color colNotSelectedText{1, 1, 1, 1};
};

class OnboardingSurveyGroup : public engine::Component {
 public:
  using PickListener = std::function<void(OnboardingSurveyGroup&, int choiceId)>;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Collects the choices below it when none are given, finds "tmpTitle", applies the texts.
  void Created();
  int SurveyId() const { return surveyId; }
  int SelectedChoiceId() const;
  bool HasAnswer() const { return SelectedChoiceId() != 0; }
  void SetSurveyId(int id);
  void ApplyTexts();
  void SelectChoice(int choiceId);
  void ClearSelection();
  void OnChoicePicked(PickListener listener) { _picked.push_back(std::move(listener)); }

  std::vector<SurveyEntry*> entries;
  engine::NodeRef tmpTitle;
  int surveyId = 0;
  std::string saveToPreferenceKey;

 private:
  std::vector<PickListener> _picked;
};

class OnboardingSurveyScreen : public OnboardingScreenBase {
 public:
  std::string AnalyticsStep() const override { return "Question"; }
  // Collects the questions when none are given, listens to them, binds the continue button.
  void Created() override;
  void Show() override;

  bool IsComplete() const;
  bool CanAdvance() const { return requireAllAnswers ? IsComplete() : true; }
  bool IsGroupEnabled(const OnboardingSurveyGroup* group) const;
  int GetAnswer(int groupIndex) const;
  const std::vector<OnboardingSurveyGroup*>& Groups() const { return groups; }
  void ApplySegment();
  void RefreshCta();
  void HandleChoicePicked(OnboardingSurveyGroup& group, int choiceId);
  void ClickNext();
  void SendAnswers(OnboardingManager* manager);
  void OnCompleted(std::function<void()> listener) { _completed.push_back(std::move(listener)); }

  std::vector<OnboardingSurveyGroup*> groups;
  engine::NodeRef btnCta;
  engine::NodeRef friendBranch;
  engine::NodeRef coupleBranch;
  bool requireAllAnswers = true;
  bool autoAdvanceWhenComplete = false;

 private:
  bool _submitted = false;
  std::vector<std::function<void()>> _completed;
};

}  // namespace quillora
