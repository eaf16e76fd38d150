#pragma once

#include <Qt>

// The keys held while the pointer drags a shape or a crop handle. GUI thread.
class AnnotationKeyboard {
public:
  virtual ~AnnotationKeyboard() = default;

  // The modifiers held, as the latest input event gave them; Alt stands for
  // option, Ctrl for command.
  [[nodiscard]] virtual Qt::KeyboardModifiers modifiers() const = 0;
};
