/*
 * Builds a row for each of the group's own challenges, opens the editor on them and writes changes
 * to the file. Open must come first, because it finds the nodes and the editor that the other
 * methods use; it starts ShowList, which loads the records and passes them one by one to
 * ShowChallenge. A record is shared by _list and the listeners of its row, so a change made
 * through a button reaches the next save. Rows are named after their challenge's id, and Row finds
 * them by it.
 */
#include "custom/own_challenge.h"

#include <algorithm>
#include <stdexcept>

#include "custom/custom_challenge_file.h"
#include "custom/custom_challenge_text.h"
#include "custom/own_challenge_edit.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/node.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_label.h"
#include "engine/screens/back_action.h"
#include "engine/tasks/awaiters.h"
#include "platform/context.h"
#include "storage/text_lookup.h"
#include "ui/widgets.h"

namespace quillora {
namespace {

// Turns a missing layout node into an exception that names it, so Open stops there instead of
// going on with a null pointer.
engine::Node& RequireNode(engine::Node* node, std::string_view what) {
  if (!node) throw std::logic_error("custom challenge panel: no " + std::string(what));
  return *node;
}

// Stacks the shown rows from the top of the content and sizes the content to hold them.
void StackRows(const engine::NodeRef& ref, engine::ScrollView* scroll) {
  engine::Node* node = ref.Get();
  if (!node) return;
  engine::Node& content = *node;
  float y = 0;
  for (const auto& child : content.Children()) {
    engine::Node& row = *child;
    if (!row.ActiveSelf() || row.IsDestroyed()) continue;
    // The row hangs from the content's top edge across its full width, with the pivot at its own
    // top. Two rows 190 and 230 high therefore sit at 0 and -190, and the content becomes 420
    // high.
    row.SetAnchors({0, 1}, {1, 1});
    row.SetPivot({0.5f, 1});
    row.SetAnchoredPosition({0, -y});
    y += row.Size().y;
  }
  content.SetHeight(y);
  if (scroll) scroll->Refresh();
}

}  // namespace

std::string OwnChallenge::AmountToSip(std::string_view str) {
  return OwnChallengeText::AmountToSip(str);
}
std::string OwnChallenge::SipToAmount(std::string_view str) {
  return OwnChallengeText::SipToAmount(str);
}

void OwnChallenge::Open() {
  engine::Node& root = GetNode();
  engine::Node& scroll = RequireNode(root.FindPath("Popup/Scroll View"), "list");
  _scroll = scroll.GetComponent<engine::ScrollView>();
  engine::Node& content = RequireNode(_scroll ? _scroll->Content() : nullptr, "list content");
  engine::Node& entry = RequireNode(content.Find("Entry"), "row template");
  entry.SetActive(false);
  _content = content.Ref();
  _template = entry.Ref();
  _panelList = RequireNode(root.Find("PanelList"), "list area").Ref();
  engine::Node& edition = RequireNode(root.Find("Edition"), "editor");
  _edition = edition.GetComponent<OwnChallengeEdit>();
  // Bind adds the button listeners, so it runs only for an editor component created here; a second
  // call would make one press act twice.
  if (!_edition) {
    _edition = &edition.AddComponent<OwnChallengeEdit>();
    _edition->Bind();
  }
  edition.SetActive(false);
  if (auto* add = root.FindComponent<engine::Button>("BtnNew"))
    add->AddListener([this] { AddChallenge(); });
  if (auto* back = root.FindComponent<engine::Button>("BtnBack"))
    back->AddListener([this] { Back(); });
  // Back closes the editor as its discard does while it is open, else the panel.
  root.AddComponent<engine::BackAction>([this] { Back(); });
  edition.AddComponent<engine::BackAction>([this] { _edition->Discard(); });
  if (engine::Node* list = _panelList.Get()) list->SetActive(false);
  Start(ShowList());
}

engine::Task OwnChallenge::ShowList() {
  _list.clear();
  for (auto& record : CustomChallengeFile::Load())
    _list.push_back(std::make_shared<Models::CustomChallenge>(std::move(record)));
  // Rows one after the other, each finished before the next.
  const std::vector<Record> shown = _list;
  // Walks a copy, since a listener may change _list while a row waits for its frame to end, which
  // would invalidate the iteration.
  for (const Record& q : shown) co_await ShowChallenge(q, true);
  if (engine::Node* list = _panelList.Get()) list->SetActive(true);
  _loaded = true;
  // An empty list opens the editor at once; discarding there closes the panel through
  // CloseWhenEmpty.
  if (!_list.empty())
    ScrollToBottom();
  else
    AddChallenge();
}

// The record is taken by value so the step keeps it alive across its wait. Without the template or
// the content no row is made.
engine::Task OwnChallenge::ShowChallenge(Record q, bool batch) {
  engine::Node* templ = _template.Get();
  engine::Node* content = _content.Get();
  if (!templ || !content) co_return;
  engine::Node& row = engine::Instantiate(*templ, *content);
  row.SetName(std::to_string(q->id));
  row.SetLocalScale(1.0f);
  row.SetActive(true);
  if (auto* text = row.FindComponent<engine::Text>("Text"))
    text->SetText(OwnChallengeText::DisplayForm(q->content, true));
  if (auto* del = row.FindComponent<engine::Button>("DeleteButton"))
    del->AddListener([this, q] { RemoveChallenge(q); });
  if (auto* onOff = row.FindComponent<engine::Button>("OnOffButton"))
    onOff->AddListener([this, q] { SwitchOnOff(q); });
  if (auto* edit = row.FindComponent<engine::Button>("Text"))
    edit->AddListener([this, q] { EditChallenge(q); });
  const engine::NodeRef ref = row.Ref();
  co_await engine::EndOfFrame();
  // The row may have been destroyed during the wait, so it is looked up again through its
  // reference instead of the old one.
  engine::Node* shown = ref.Get();
  if (!shown) co_return;
  ShowSwitch(*shown, *q);
  float textHeight = 0;
  if (auto* text = shown->FindComponent<engine::Text>("Text")) textHeight = text->Layout().size.y;
  // A text 60 units high gives a row of 190; the height must be set before StackRows adds it up.
  shown->SetHeight(textHeight + kRowExtraHeight);
  StackRows(_content, _scroll);
  if (!batch) ScrollToBottom();
}

void OwnChallenge::ShowSwitch(engine::Node& row, const Models::CustomChallenge& q) {
  // A value other than 0 or 1 shows neither node, and the toggle reads it as off.
  if (engine::Node* on = row.Find("On")) on->SetActive(q.onn == 1);
  if (engine::Node* off = row.Find("Off")) off->SetActive(q.onn == 0);
  if (auto* toggle = row.FindComponent<ui::ToggleSwitch>("OnOffButton")) toggle->SetOn(q.onn == 1);
}

// A new width can wrap the texts differently, so the heights are worked out again by the same rule
// as in ShowChallenge before stacking.
void OwnChallenge::Restack() {
  engine::Node* content = _content.Get();
  if (!content) return;
  const engine::Node* templ = _template.Get();
  for (const auto& child : content->Children()) {
    engine::Node& row = *child;
    if (&row == templ || !row.ActiveSelf() || row.IsDestroyed()) continue;
    if (auto* text = row.FindComponent<engine::Text>("Text"))
      row.SetHeight(text->Layout().size.y + kRowExtraHeight);
  }
  StackRows(_content, _scroll);
}

void OwnChallenge::ScrollToBottom() {
  Start(ScrollToBottomStep());
}

engine::Task OwnChallenge::ScrollToBottomStep() {
  co_await engine::Wait(kScrollDelay);
  if (!_scroll) co_return;
  // The tween captures the scroll view itself and not the panel; it runs the position to 0, the
  // bottom.
  engine::ScrollView* scroll = _scroll;
  engine::Current()
      .Tweens()
      .To<float>([scroll] { return scroll->VerticalPosition(); },
                 [scroll](float v) { scroll->SetVerticalPosition(v); }, 0.0f, kScrollDuration)
      .SetTarget(scroll);
}

void OwnChallenge::SetEditorTitle(const char* term) {
  if (auto* title = _edition->GetNode().FindComponent<engine::Text>("Title"))
    title->SetText(TextLookup::GetText(term));
}

void OwnChallenge::AddChallenge() {
  SetEditorTitle("Level/OwnQuestion Add");
  _edition->EditChallenge("", [this](const std::string& t) {
    if (!t.empty())
      AddText(t);
    else
      CloseWhenEmpty();
  });
}

void OwnChallenge::AddText(const std::string& t) {
  std::vector<Models::CustomChallenge> fresh = CustomChallengeFile::Load();
  auto q = std::make_shared<Models::CustomChallenge>();
  q->content = AmountToSip(t);
  q->onn = 1;
  // The new id must be free both in the file and in the list, as rows and records are looked up by
  // id.
  std::vector<Models::CustomChallenge> inUse = fresh;
  for (const Record& r : _list) inUse.push_back(*r);
  q->id = OwnChallengeText::NewUniqueId(Context::Current().Rng(), inUse);
  Start(ShowChallenge(q, false));
  fresh.push_back(*q);
  _list.push_back(q);
  CustomChallengeFile::Save(fresh);
}

void OwnChallenge::EditChallenge(const Record& q) {
  SetEditorTitle("Level/OwnQuestion Edit");
  // The action holds q by value: the reference passed in belongs to the row's listener, and saving
  // the edit destroys that row.
  _edition->EditChallenge(OwnChallengeText::DisplayForm(q->content, false),
                          [this, q](const std::string& t) {
                            if (!t.empty()) {
                              q->content = AmountToSip(t);
                              q->onn = 1;
                              SaveRecord(*q);
                              // The old row goes before its replacement is made, since both carry
                              // the same name.
                              if (engine::Node* row = Row(q->id)) row->Destroy();
                              Start(ShowChallenge(q, false));
                            } else {
                              CloseWhenEmpty();
                            }
                          });
}

void OwnChallenge::SwitchOnOff(const Record& q) {
  q->onn = q->onn == 1 ? 0 : 1;
  SaveRecord(*q);
  if (engine::Node* row = Row(q->id)) ShowSwitch(*row, *q);
}

void OwnChallenge::SaveRecord(const Models::CustomChallenge& q) {
  auto it =
      std::find_if(_list.begin(), _list.end(), [&](const Record& r) { return r->id == q.id; });
  // A record that is itself the list's entry needs no copying; only a separate object with the
  // same id has its values carried over.
  if (it != _list.end() && it->get() != &q) {
    (*it)->content = q.content;
    (*it)->onn = q.onn;
  }
  SaveList();
}

void OwnChallenge::RemoveChallenge(const Record& q) {
  auto it =
      std::find_if(_list.begin(), _list.end(), [&](const Record& r) { return r->id == q->id; });
  if (it != _list.end()) _list.erase(it);
  SaveList();
  auto self = std::find(_list.begin(), _list.end(), q);
  if (self != _list.end()) _list.erase(self);
  if (engine::Node* row = Row(q->id)) row->Destroy();
  // The destroyed row is skipped while stacking, so the rows below it close the gap.
  StackRows(_content, _scroll);
}

void OwnChallenge::SaveList() {
  std::vector<Models::CustomChallenge> records;
  records.reserve(_list.size());
  for (const Record& r : _list) records.push_back(*r);
  CustomChallengeFile::Save(records);
}

void OwnChallenge::CloseWhenEmpty() {
  if (_list.empty()) Back();
}

void OwnChallenge::Back() {
  GetNode().Destroy();
}

engine::Node* OwnChallenge::Row(int id) const {
  const std::string name = std::to_string(id);
  engine::Node* content = _content.Get();
  if (!content) return nullptr;
  const engine::Node* templ = _template.Get();
  // A destroyed row can still be among the children under the same name; skipping it lets the
  // lookup reach the replacement made after an edit.
  for (const auto& child : content->Children())
    if (child.get() != templ && child->Name() == name && !child->IsDestroyed()) return child.get();
  return nullptr;
}

}  // namespace quillora
