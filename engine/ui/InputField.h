#pragma once
// A one-line text entry. A click starts editing: the system text input is asked for (the
// on-screen keyboard on phones), typed text is appended, Backspace removes a character, Return
// or a press elsewhere ends the edit and emits onEndEdit with the text.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;
class Graphic;

enum class InputContentType { Standard, IntegerNumber };

class InputField : public Selectable, public PointerClickHandler, public SelectHandler, public DeselectHandler {
  ENGINE_COMPONENT(InputField)
 public:
  void Fields(FieldVisitor& v) override;

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  InputContentType contentType = InputContentType::Standard;
  int characterLimit = 0;    // 0: none

  const std::string& GetText() const { return text_; }
  // Sets the text (filtered by the content type) and shows it; emits onValueChanged when it changes.
  void SetText(std::string text);
  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  OwnedSignal<InputField, const std::string&> onValueChanged;
  OwnedSignal<InputField, const std::string&> onEndEdit;

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override {}
  void OnDeselect() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Whether `c` may be appended to `text` under the content type.
  bool Accepts(const std::string& text, char32_t c) const;
  void Append(std::string_view typed);
  void Show();

  std::string text_;
  bool focused_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::InputContentType, "Standard", "IntegerNumber");
