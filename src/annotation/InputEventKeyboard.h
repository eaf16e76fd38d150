#pragma once

#include "annotation/AnnotationKeyboard.h"

// The modifiers of the latest input event the application saw: asking the
// X server instead costs a round trip per pointer move.
class InputEventKeyboard final : public AnnotationKeyboard {
public:
  [[nodiscard]] Qt::KeyboardModifiers modifiers() const override;
};
