#pragma once
// A one-line text input: its text, a character limit, focus (one input at a time holds it; on
// a phone that is when the keyboard is up), a selection, and the listeners for edits and for
// the end of editing. The app routes typed text and keys to the focused input.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace quillora::engine {

class TextInput : public Component {
 public:
  using TextListener = std::function<void(const std::string&)>;

  TextInput() = default;
  ~TextInput() override;
  std::unique_ptr<Component> Clone() const override;

  const std::string& GetText() const { return _text; }
  // Replaces the text (cut to the limit) without calling listeners; the caret goes to the end.
  void SetText(std::string text);
  // Maximum length in characters (code points); 0 means none.
  int CharacterLimit() const { return _limit; }
  void SetCharacterLimit(int limit);
  bool interactable = true;
  std::string placeholder;

  // Focus: taking it ends the editing of the input that had it. On focus the whole text is
  // selected, so typing replaces it.
  void Focus();
  bool IsFocused() const;
  // Ends editing (the player closed the keyboard, pressed Return or tapped elsewhere): drops
  // the focus and calls the end-of-edit listeners with the text. Does nothing when not focused.
  void EndEdit();
  static TextInput* Focused();
  // The focused input's caret shows for this part of every second of real time.
  static constexpr double kCaretOnSeconds = 0.55;

  // Typing into the focused input: replaces the selection, keeps to the character limit.
  void Type(std::string_view utf8);
  void Backspace();
  void DeleteForward();
  // Moves the caret by `delta` characters; with `extend` the selection grows instead.
  void MoveCaret(int delta, bool extend = false);
  void SelectAll();
  // Caret and selection anchor in characters; equal when nothing is selected.
  int Caret() const { return _caret; }
  int SelectionAnchor() const { return _anchor; }
  std::string SelectedText() const;

  void AddValueChangedListener(TextListener listener) { _changed.push_back(std::move(listener)); }
  void AddEndEditListener(TextListener listener) { _endEdit.push_back(std::move(listener)); }

 private:
  void ReplaceSelection(std::u32string_view with);
  void Notify(const std::vector<TextListener>& listeners);
  void ClampToLimit();

  std::u32string _chars;  // the text as characters, for caret arithmetic
  std::string _text;      // the same text in UTF-8
  int _limit = 0;
  int _caret = 0, _anchor = 0;
  std::vector<TextListener> _changed, _endEdit;
};

}  // namespace quillora::engine
