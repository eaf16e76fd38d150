// Live text editing: creating a text, starting and ending its editing and
// writing typed text back into the shape.
#include "Engine/AnnoEditor.h"
#include "Engine/TextMeasure.h"

#include <cmath>

namespace Engine {

void AnnoEditor::createText(Vec point) {
  markUndo();
  TextProps props;
  props.swatch = current.swatch;
  props.fontSize = current.textFontSize;
  props.fontFamily = current.fontFamily;
  props.isBold = current.textIsBold;
  props.isItalic = current.textIsItalic;
  props.isUnderline = current.textIsUnderline;
  props.align = current.textAlign;
  props.w = 16;
  props.autoSize = true;
  const QSizeF size = TextMeasure::measure(props);
  double x = point.x;
  if (props.align == TextAlign::middle) x = point.x - size.width() / 2;
  if (props.align == TextAlign::end) x = point.x - size.width();
  const AnnoShapeID id = addShape(x, point.y - size.height() / 2, props);
  m_selectedIds = {id};
  startEditingText(id);
}

void AnnoEditor::startEditingText(const AnnoShapeID &id) {
  const AnnoShape *shape = m_document.shape(id);
  if (!shape || !shape->is<TextProps>()) return;
  m_editingTextId = id;
  m_selectedIds = {id};
  if (onEditingTextChanged) onEditingTextChanged(id);
  notify();
}

void AnnoEditor::updateEditingText(const AnnoShapeID &id, const QString &text) {
  const AnnoShape *shape = m_document.shape(id);
  if (!shape) return;
  const auto *props = shape->as<TextProps>();
  if (!props || props->text == text) return;
  TextProps changed = *props;
  changed.text = text;
  const double before = TextMeasure::measure(*props).width();
  const double after = TextMeasure::measure(changed).width();
  double dx = 0;
  if (props->align == TextAlign::middle) dx = (after - before) / 2;
  if (props->align == TextAlign::end) dx = after - before;
  m_document.update(id, [&](AnnoShape &s) {
    s.x -= dx * std::cos(s.rotation);
    s.y -= dx * std::sin(s.rotation);
    s.kind = changed;
  });
  notify();
}

void AnnoEditor::stopEditingText() {
  if (!m_editingTextId) return;
  const AnnoShapeID id = *m_editingTextId;
  m_editingTextId.reset();
  if (const AnnoShape *shape = m_document.shape(id)) {
    if (const auto *props = shape->as<TextProps>(); props && props->text.trimmed().isEmpty()) {
      m_document.deleteShapes({id});
      m_selectedIds.remove(id);
    }
  }
  if (onEditingTextChanged) onEditingTextChanged(std::nullopt);
  if (m_tool == AnnotationTool::text) setTool(AnnotationTool::select);
  notify();
}

}  // namespace Engine
