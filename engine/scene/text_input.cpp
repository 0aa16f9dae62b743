/*
 * Edits one line of text held as code points, with a UTF-8 copy kept in step. Typing and deleting
 * both end in ReplaceSelection, which calls the change listeners; SetText and a new limit do not.
 * The focus is one pointer in the context, shared by all inputs there. Caret and anchor stay
 * between 0 and the text's length, in either order.
 */
#include "engine/scene/text_input.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "platform/context.h"
#include "platform/text/utf8.h"

namespace quillora::engine {
namespace {
// Which input holds the focus, per context.
struct InputFocus {
  TextInput* input = nullptr;
};

InputFocus* FocusState() {
  if (!Context::HasCurrent()) return nullptr;
  return &Context::Current().State<InputFocus>();
}
}  // namespace

// Clears the shared pointer so that Focused cannot return a destroyed input; the end-of-edit
// listeners are not called.
TextInput::~TextInput() {
  if (!Context::HasCurrent() || !Context::Current().HasState<InputFocus>()) return;
  if (auto* focus = FocusState(); focus && focus->input == this) focus->input = nullptr;
}

// Listeners, focus and selection are not copied; the caret of the copy starts at the end of its
// text.
std::unique_ptr<Component> TextInput::Clone() const {
  auto copy = std::make_unique<TextInput>();
  copy->interactable = interactable;
  copy->placeholder = placeholder;
  copy->_limit = _limit;
  copy->SetText(_text);
  return copy;
}

void TextInput::SetText(std::string text) {
  _chars = text::DecodeUtf8(text);
  ClampToLimit();
  _caret = _anchor = static_cast<int>(_chars.size());
}

void TextInput::SetCharacterLimit(int limit) {
  _limit = std::max(0, limit);
  ClampToLimit();
}

// Encodes again even when nothing is cut, because SetText relies on this to fill the UTF-8 copy.
void TextInput::ClampToLimit() {
  if (_limit > 0 && static_cast<int>(_chars.size()) > _limit) _chars.resize(_limit);
  _text = text::EncodeUtf8(_chars);
  int size = static_cast<int>(_chars.size());
  _caret = std::min(_caret, size);
  _anchor = std::min(_anchor, size);
}

TextInput* TextInput::Focused() {
  InputFocus* focus = FocusState();
  return focus ? focus->input : nullptr;
}

bool TextInput::IsFocused() const {
  return Focused() == this;
}

void TextInput::Focus() {
  InputFocus* focus = FocusState();
  if (!focus || focus->input == this) return;
  // The former holder gives up the focus and runs its listeners before this input becomes the
  // holder.
  if (focus->input) focus->input->EndEdit();
  focus->input = this;
  SelectAll();
}

void TextInput::EndEdit() {
  InputFocus* focus = FocusState();
  if (!focus || focus->input != this) return;
  // Cleared before the listeners run, so one that calls EndEdit again returns at once.
  focus->input = nullptr;
  _anchor = _caret;
  Notify(_endEdit);
}

void TextInput::Notify(const std::vector<TextListener>& listeners) {
  // Copies: a listener may destroy this input's node.
  auto copy = listeners;
  std::string text = _text;
  for (auto& listener : copy)
    if (listener) listener(text);
}

void TextInput::ReplaceSelection(std::u32string_view with) {
  int from = std::min(_caret, _anchor), to = std::max(_caret, _anchor);
  std::u32string inserted(with);
  if (_limit > 0) {
    // The selected characters count as free: with a limit of 10, 9 characters and 3 selected,
    // there is room for 4.
    int room = _limit - (static_cast<int>(_chars.size()) - (to - from));
    if (room < static_cast<int>(inserted.size())) inserted.resize(std::max(0, room));
  }
  if (inserted.empty() && from == to) return;
  _chars.replace(from, to - from, inserted);
  _caret = _anchor = from + static_cast<int>(inserted.size());
  _text = text::EncodeUtf8(_chars);
  // Must stay last, since a listener may destroy this input.
  Notify(_changed);
}

void TextInput::Type(std::string_view utf8) {
  if (!interactable) return;
  std::u32string typed;
  for (char32_t c : text::DecodeUtf8(utf8))
    if (c >= 0x20 && c != 0x7F) typed.push_back(c);  // one line: no breaks or controls
  ReplaceSelection(typed);
}

void TextInput::Backspace() {
  if (!interactable) return;
  if (_caret == _anchor) {
    if (_caret == 0) return;
    // Selects the one character before the caret, so that removing the selection deletes it: from
    // caret 5 it removes character 4 and leaves the caret at 4.
    _anchor = _caret - 1;
  }
  ReplaceSelection({});
}

void TextInput::DeleteForward() {
  if (!interactable) return;
  if (_caret == _anchor) {
    if (_caret >= static_cast<int>(_chars.size())) return;
    _anchor = _caret + 1;
  }
  ReplaceSelection({});
}

// Without extend, a move over a selection only collapses it, whatever the size of delta: with 2 to
// 5 selected, both 1 and 3 lead to 5.
void TextInput::MoveCaret(int delta, bool extend) {
  int size = static_cast<int>(_chars.size());
  if (!extend && _caret != _anchor) {
    // Collapsing a selection puts the caret at the side moved towards.
    _caret = delta < 0 ? std::min(_caret, _anchor) : std::max(_caret, _anchor);
  } else {
    _caret = std::clamp(_caret + delta, 0, size);
  }
  if (!extend) _anchor = _caret;
}

void TextInput::SelectAll() {
  _anchor = 0;
  _caret = static_cast<int>(_chars.size());
}

std::string TextInput::SelectedText() const {
  int from = std::min(_caret, _anchor), to = std::max(_caret, _anchor);
  // Cut in code points and then encoded, so no UTF-8 sequence is split.
  return text::EncodeUtf8(std::u32string_view(_chars).substr(from, to - from));
}

}  // namespace quillora::engine
