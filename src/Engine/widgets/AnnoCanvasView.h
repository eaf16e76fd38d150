#pragma once

#include "Engine/AnnoRedactionPreviewCache.h"
#include "Engine/AnnoShape.h"

#include <QGraphicsView>
#include <QImage>
#include <QPainterPath>
#include <QPointer>

#include <memory>
#include <optional>

namespace Engine {

class AnnoEditor;
class AnnoTextEditorOverlay;

// The engine's drawing surface, laid over the shown screenshot: it draws the
// document's shapes, the binding hint, the marquee and the selection with its
// handles, and hosts the live text editor of a text shape, which it can show
// turned with the shape. It takes no pointer events itself: presses outside
// the live text editor are left to the parent widget, whose input handling
// drives the engine. The view's coordinates are view points.
class AnnoCanvasView final : public QGraphicsView {
  Q_OBJECT
public:
  explicit AnnoCanvasView(QWidget *parent = nullptr);
  // Keeps its processed redactions in `previews` (a cache of its own when null).
  explicit AnnoCanvasView(std::shared_ptr<AnnoRedactionPreviewCache> previews, QWidget *parent = nullptr);
  ~AnnoCanvasView() override;

  // Shows `editor`'s document over an image lying at `imageFrame` (view
  // points) with `imageSize` page units; writes the viewport into the editor.
  void configure(std::shared_ptr<AnnoEditor> editor, const std::optional<QImage> &sourceImage, const QRectF &imageFrame,
                 const QSizeF &imageSize, const std::optional<QPainterPath> &spotlightClip = std::nullopt);
  // Forgets the editor, the image and the previews (the window closes).
  void releaseResources();

  // Opens the live editor for a text shape, or closes it for none.
  void updateTextOverlay(const std::optional<AnnoShapeID> &id);

  // Draws the shapes and the overlays (the canvas layer beneath the live text editor) in view coordinates.
  void drawContents(QPainter &painter);

protected:
  bool viewportEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  class CanvasItem;

  void drawOverlays(QPainter &painter);
  [[nodiscard]] std::optional<QImage> sample(const QRect &rect) const;

  std::unique_ptr<QGraphicsScene> m_scene;
  CanvasItem *m_item = nullptr;
  std::shared_ptr<AnnoEditor> m_editor;
  std::optional<QImage> m_sourceImage;
  QRectF m_imageFrame;
  QSizeF m_imageSize;
  std::optional<QPainterPath> m_spotlightClip;
  AnnoTextEditorOverlay *m_textOverlay = nullptr;
  std::shared_ptr<AnnoRedactionPreviewCache> m_redactionCache;
};

// What the host holds to show a canvas: it makes, updates and dismantles the
// view. A new revision (the editor model's change counter) makes the host
// apply the layer again, which redraws the view.
struct AnnoCanvasLayer {
  std::shared_ptr<AnnoEditor> editor;
  std::optional<QImage> sourceImage;
  QRectF imageFrame;
  QSizeF imageSize;
  std::optional<QPainterPath> spotlightClip;
  int revision = 0;

  [[nodiscard]] AnnoCanvasView *makeView(QWidget *parent) const;
  void updateView(AnnoCanvasView &view) const;
  static void dismantleView(AnnoCanvasView &view);
};

}  // namespace Engine
