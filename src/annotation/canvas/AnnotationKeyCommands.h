#pragma once

#include "Engine/AnnotationTool.h"

#include <QString>
#include <Qt>

#include <optional>
#include <variant>

// The annotation window's keyboard commands without menu items. Ctrl stands
// for command, Alt for option and Meta for control.
namespace AnnotationKeyCommands {

enum class Command {
  remove,
  save,
  undo,
  redo,
  selectAll,
  zoomIn,
  zoomOut,
  fitCanvas,
  actualSize,
  toggleCrop,
  applyCrop,
  cancelCrop,
};

struct KeyPress {
  int key = 0;  // Qt::Key
  Qt::KeyboardModifiers modifiers;
  QString text;  // the characters the key gives without modifiers
};

struct Context {
  bool isEnabled = true;
  bool textHasFocus = false;
  bool isCropping = false;
};

// What a key press does: pass it on (nothing), swallow it without action
// (std::monostate), run a command or choose a tool.
using Decision = std::optional<std::variant<std::monostate, Command, Engine::AnnotationTool>>;

[[nodiscard]] Decision decide(const KeyPress &press, const Context &context);

// The single-letter tool keys ("r" rectangle, "1" numbered circle, ...); none
// with Ctrl, Alt or Meta held.
[[nodiscard]] std::optional<Engine::AnnotationTool> toolShortcut(const KeyPress &press);

}  // namespace AnnotationKeyCommands
