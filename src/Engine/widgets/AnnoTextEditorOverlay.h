#pragma once

#include "Engine/AnnoShape.h"

#include <QGraphicsTextItem>

#include <memory>
#include <optional>

namespace Engine {

class AnnoEditor;

// The live editor of one text shape, laid over the canvas at the canvas's
// scale, in the shape's font, colour, alignment and underline, and turned by
// the shape's rotation. Every change is written back into the shape; the
// editor accepts plain text only. It keeps no state beyond the editor (held
// weakly) and the shape's id: the text is always the shape's.
class AnnoTextEditorOverlay final : public QGraphicsTextItem {
  Q_OBJECT
public:
  AnnoTextEditorOverlay(std::weak_ptr<AnnoEditor> editor, AnnoShapeID shapeId);

  [[nodiscard]] const std::optional<AnnoShapeID> &shapeId() const { return m_shapeId; }
  // Fills the view with the shape's text and puts the caret at its end.
  void loadText();
  // Restyles and reframes the view from the shape; nothing when the editor or
  // the text shape is gone.
  void sync();

  [[nodiscard]] QRectF boundingRect() const override;
  [[nodiscard]] QPainterPath shape() const override;
  // The whole box counts, also beyond the text of an empty or short line.
  [[nodiscard]] bool contains(const QPointF &point) const override { return boundingRect().contains(point); }

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  void textDidChange();
  void keepPlainText();

  std::weak_ptr<AnnoEditor> m_editor;
  std::optional<AnnoShapeID> m_shapeId;
  QSizeF m_minimumSize;
  bool m_syncing = false;
};

}  // namespace Engine
