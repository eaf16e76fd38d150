#include "AnnotationKeyCommands.h"

namespace AnnotationKeyCommands {

namespace {

bool held(const KeyPress &press, Qt::KeyboardModifier modifier) { return press.modifiers.testFlag(modifier); }

QString lowered(const KeyPress &press) { return press.text.toLower(); }

bool isSave(const KeyPress &p) {
  return held(p, Qt::ControlModifier) && !held(p, Qt::ShiftModifier) && !held(p, Qt::AltModifier) &&
         lowered(p) == QLatin1String("s");
}
bool isUndo(const KeyPress &p) {
  return held(p, Qt::ControlModifier) && !held(p, Qt::ShiftModifier) && lowered(p) == QLatin1String("z");
}
bool isRedo(const KeyPress &p) {
  return held(p, Qt::ControlModifier) && held(p, Qt::ShiftModifier) && lowered(p) == QLatin1String("z");
}
bool isSelectAll(const KeyPress &p) {
  return held(p, Qt::ControlModifier) && !held(p, Qt::ShiftModifier) && lowered(p) == QLatin1String("a");
}
bool isZoomIn(const KeyPress &p) {
  return held(p, Qt::ControlModifier) && (p.text == QLatin1String("+") || p.text == QLatin1String("="));
}
bool isZoomOut(const KeyPress &p) {
  return held(p, Qt::ControlModifier) && (p.text == QLatin1String("-") || p.text == QLatin1String("_"));
}
bool isFitCanvas(const KeyPress &p) {
  return held(p, Qt::ControlModifier) && !held(p, Qt::ShiftModifier) && p.text == QLatin1String("1");
}
bool isActualSize(const KeyPress &p) {
  return held(p, Qt::ControlModifier) && !held(p, Qt::ShiftModifier) && p.text == QLatin1String("0");
}
bool hasCommandKeys(const KeyPress &p) {
  return held(p, Qt::ControlModifier) || held(p, Qt::AltModifier) || held(p, Qt::MetaModifier);
}

}  // namespace

std::optional<Engine::AnnotationTool> toolShortcut(const KeyPress &press) {
  using Engine::AnnotationTool;
  if (hasCommandKeys(press)) return std::nullopt;
  const QString key = lowered(press);
  if (key.size() != 1) return std::nullopt;
  switch (key.at(0).unicode()) {
  case 'h': return AnnotationTool::select;
  case 'r': return AnnotationTool::rectangle;
  case 'o': return AnnotationTool::ellipse;
  case 'l': return AnnotationTool::line;
  case 'a': return AnnotationTool::arrow;
  case '1': return AnnotationTool::numberedCircle;
  case 't': return AnnotationTool::text;
  case 'p': return AnnotationTool::pixelate;
  case 'b': return AnnotationTool::blur;
  default: return std::nullopt;
  }
}

Decision decide(const KeyPress &press, const Context &context) {
  const auto swallow = [](auto command) { return Decision(command); };
  if (!context.isEnabled) return swallow(std::monostate());
  if (isSave(press)) return swallow(Command::save);
  if (context.textHasFocus) return std::nullopt;
  if (context.isCropping) {
    if (press.key == Qt::Key_Return || press.key == Qt::Key_Enter) return swallow(Command::applyCrop);
    if (press.key == Qt::Key_Escape) return swallow(Command::cancelCrop);
    if (isUndo(press) || isRedo(press)) return std::nullopt;
    return swallow(std::monostate());
  }
  if (!hasCommandKeys(press) && lowered(press) == QLatin1String("c")) return swallow(Command::toggleCrop);
  if (!hasCommandKeys(press) && !held(press, Qt::ShiftModifier) &&
      (press.key == Qt::Key_Backspace || press.key == Qt::Key_Delete))
    return swallow(Command::remove);
  if (isUndo(press)) return swallow(Command::undo);
  if (isRedo(press)) return swallow(Command::redo);
  if (isSelectAll(press)) return swallow(Command::selectAll);
  if (isZoomIn(press)) return swallow(Command::zoomIn);
  if (isZoomOut(press)) return swallow(Command::zoomOut);
  if (isFitCanvas(press)) return swallow(Command::fitCanvas);
  if (isActualSize(press)) return swallow(Command::actualSize);
  if (const auto tool = toolShortcut(press)) return swallow(*tool);
  return std::nullopt;
}

}  // namespace AnnotationKeyCommands
