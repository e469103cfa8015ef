/*
 * Edits a line of UTF-8 text while the field has focus. A click takes the EventSystem's selection
 * and asks for text input; Update then appends what was typed each frame and handles Backspace and
 * Return. Typed and assigned text both pass through Accepts one code point at a time, and a change
 * is shown before onValueChanged is emitted. Return, deselection, disabling and lost
 * interactability all end the edit through DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(InputField);

void InputField::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("text", text_);
  v("textComponent", textComponent);
  v("placeholder", placeholder);
  v("contentType", contentType);
  v("characterLimit", characterLimit);
}

namespace {
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    DecodeUtf8(s, i);
    ++n;
  }
  return n;
}
// Picks the shortest encoding by range, with six bits in each trailing byte. U+00E9 takes two:
// 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
void AppendUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

bool InputField::Accepts(const std::string& text, char32_t c) const {
  if (c < 32 || c == 127) return false;
  // The limit counts code points, not bytes, so an accented letter uses up one place.
  if (characterLimit > 0 && CharCount(text) >= static_cast<size_t>(characterLimit)) return false;
  if (contentType == InputContentType::IntegerNumber)
    return (c >= U'0' && c <= U'9') || (c == U'-' && text.empty());
  return true;
}

// Each character is tested against what has been kept so far, not against the input. As an
// IntegerNumber, "a-1-2" becomes "-12": the first minus still meets an empty string, the second
// does not.
void InputField::SetText(std::string text) {
  std::string filtered;
  for (size_t i = 0; i < text.size();) {
    char32_t c = DecodeUtf8(text, i);
    if (Accepts(filtered, c)) AppendUtf8(filtered, c);
  }
  // Unchanged text is shown again without a signal, which fills a text component assigned since
  // the last call.
  if (filtered == text_) {
    Show();
    return;
  }
  text_ = std::move(filtered);
  Show();
  onValueChanged.Emit(text_);
}

void InputField::Append(std::string_view typed) {
  std::string next = text_;
  for (size_t i = 0; i < typed.size();) {
    char32_t c = DecodeUtf8(typed, i);
    if (Accepts(next, c)) AppendUtf8(next, c);
  }
  if (next == text_) return;
  text_ = std::move(next);
  Show();
  onValueChanged.Emit(text_);
}

void InputField::Show() {
  if (Text* t = textComponent.Get()) t->SetText(text_);
  if (Graphic* p = placeholder.Get()) p->GetGameObject().SetActive(text_.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) ActivateInputField();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActiveAndEnabled()) return;
  focused_ = true;
  EventSystem& es = EventSystem::Get();
  es.SetSelected(&GetGameObject());
  es.SetTextInputWanted(true);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the selection is dropped: losing it can call OnDeselect, which comes back here
  // and must stop at the guard, or onEndEdit would be emitted twice.
  focused_ = false;
  // The field can be disabled when no engine or event system is left; the edit still ends and is
  // reported.
  if (Engine* e = Engine::TryCurrent(); e && e->FindSystem<EventSystem>()) {
    EventSystem& es = EventSystem::Get();
    es.SetTextInputWanted(false);
    if (es.Selected() == &GetGameObject()) es.SetSelected(nullptr);
  }
  onEndEdit.Emit(text_);
}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  // Typed text goes in before Backspace is handled, and Return comes last, so onEndEdit carries
  // everything entered in this frame.
  const std::string& typed = Engine::Current().GetInput().TextThisFrame();
  if (!typed.empty()) Append(typed);
  if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
    PopUtf8(text_);
    Show();
    onValueChanged.Emit(text_);
  }
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

}  // namespace engine
