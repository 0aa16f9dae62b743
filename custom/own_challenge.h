#pragma once
// OwnChallenge: the panel that lists the group's own challenges, over the settings panel. It
// reads "CustomChallenges.json" when it opens and shows one row per challenge (its text, an
// on/off switch and a delete button); tapping a text edits it, the add button writes a new
// one. Every add, edit, switch and removal rewrites the file at once. The game reads the same
// file when a game starts. It lives on the panel's root node; the layout (custom/
// own_challenge_layout.h) names the nodes it finds: the list "Popup/Scroll View" whose content
// holds the hidden row template "Entry", the editor "Edition", the list area "PanelList", the
// add button "BtnNew" and the back button "BtnBack".

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "models/custom_challenge.h"

namespace quillora::engine {
class Node;
class ScrollView;
}  // namespace quillora::engine

namespace quillora {

class OwnChallengeEdit;

class OwnChallenge : public engine::Component, public engine::StepOwner {
 public:
  using Record = std::shared_ptr<Models::CustomChallenge>;

  // Space below a row's text, in layout units.
  static constexpr float kRowExtraHeight = 130;
  static constexpr double kScrollDelay = 0.1;
  static constexpr double kScrollDuration = 0.5;

  OwnChallenge() = default;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Finds the panel's parts, loads the file and shows the list (rows one per frame). Call once
  // the panel's nodes are in place.
  void Open();

  void AddChallenge();
  void EditChallenge(const Record& q);
  void SwitchOnOff(const Record& q);
  void RemoveChallenge(const Record& q);
  void Back();
  // Sizes every row to its text again and stacks them (after the list changed width).
  void Restack();

  static std::string AmountToSip(std::string_view str);
  static std::string SipToAmount(std::string_view str);

  // The records in file order, always in stored form.
  const std::vector<Record>& list() const { return _list; }
  bool Loaded() const { return _loaded; }
  OwnChallengeEdit& Editor() const { return *_edition; }
  // The rows' parent (null once the panel has gone).
  engine::Node* Content() const { return _content.Get(); }
  // The row of challenge `id` (named after it), or null.
  engine::Node* Row(int id) const;

 private:
  engine::Task ShowList();
  engine::Task ShowChallenge(Record q, bool batch);
  void ScrollToBottom();
  engine::Task ScrollToBottomStep();
  void AddText(const std::string& t);
  void SaveRecord(const Models::CustomChallenge& q);
  void SaveList();
  void ShowSwitch(engine::Node& row, const Models::CustomChallenge& q);
  void CloseWhenEmpty();
  void SetEditorTitle(const char* term);

  engine::NodeRef _content;
  engine::NodeRef _template;
  engine::NodeRef _panelList;
  engine::ScrollView* _scroll = nullptr;
  OwnChallengeEdit* _edition = nullptr;
  std::vector<Record> _list;
  bool _loaded = false;
};

}  // namespace quillora
