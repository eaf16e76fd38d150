#include "AnnotationTool.h"

#include <QCoreApplication>

namespace Engine {

QString toolTitle(AnnotationTool tool) {
  static constexpr std::array<const char *, 12> titles{
      QT_TRANSLATE_NOOP("AnnotationTool", "Select"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Rectangle"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Solid rectangle"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Circle"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Straight line"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Arrow"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Freehand"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Numbered circle"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Text"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Highlight"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Pixelate"),
      QT_TRANSLATE_NOOP("AnnotationTool", "Blur")};
  static_assert(titles.size() == enumCases<AnnotationTool>().size(), "a title for every tool");
  return QCoreApplication::translate("AnnotationTool", titles[static_cast<std::size_t>(tool)]);
}

QString toolSystemImage(AnnotationTool tool) {
  static constexpr std::array<const char *, 12> images{
      "hand.point.up.left", "rectangle", "square.fill",    "circle",
      "line.diagonal",      "arrow.up.right", "scribble",  "1.circle.fill",
      "textformat",         "square.dashed.inset.filled", "checkerboard.rectangle", "drop.fill"};
  static_assert(images.size() == enumCases<AnnotationTool>().size(), "a symbol for every tool");
  return QString::fromLatin1(images[static_cast<std::size_t>(tool)]);
}

}  // namespace Engine
