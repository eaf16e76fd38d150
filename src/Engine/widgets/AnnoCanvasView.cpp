#include "AnnoCanvasView.h"

#include "Engine/AnnoEditor.h"
#include "Engine/AnnoShapeDrawing.h"
#include "Engine/widgets/AnnoTextEditorOverlay.h"
#include "Engine/AnnoTheme.h"
#include "Engine/ArrowPath.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Engine {

// Covers the whole view and paints the document and the overlays beneath the live text editor.
class AnnoCanvasView::CanvasItem final : public QGraphicsItem {
public:
  explicit CanvasItem(AnnoCanvasView &view) : m_view(view) {
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    setAcceptedMouseButtons(Qt::NoButton);
  }
  void setBounds(const QRectF &bounds) {
    prepareGeometryChange();
    m_bounds = bounds;
  }
  QRectF boundingRect() const override { return m_bounds; }
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override { m_view.drawContents(*painter); }

private:
  AnnoCanvasView &m_view;
  QRectF m_bounds;
};

AnnoCanvasView::AnnoCanvasView(QWidget *parent) : AnnoCanvasView(nullptr, parent) {}

AnnoCanvasView::AnnoCanvasView(std::shared_ptr<AnnoRedactionPreviewCache> previews, QWidget *parent)
    : QGraphicsView(parent),
      m_scene(std::make_unique<QGraphicsScene>()),
      m_redactionCache(previews ? std::move(previews) : std::make_shared<AnnoRedactionPreviewCache>()) {
  setScene(m_scene.get());
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setBackgroundBrush(Qt::NoBrush);
  setStyleSheet(QStringLiteral("background: transparent"));
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  setRenderHint(QPainter::Antialiasing);
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  m_item = new CanvasItem(*this);
  m_scene->addItem(m_item);
}

AnnoCanvasView::~AnnoCanvasView() {
  if (m_editor) m_editor->onEditingTextChanged = nullptr;
}

void AnnoCanvasView::resizeEvent(QResizeEvent *event) {
  QGraphicsView::resizeEvent(event);
  const QRectF bounds(QPointF(0, 0), QSizeF(viewport()->size()));
  m_scene->setSceneRect(bounds);
  m_item->setBounds(bounds);
}

void AnnoCanvasView::configure(std::shared_ptr<AnnoEditor> editor, const std::optional<QImage> &sourceImage,
                               const QRectF &imageFrame, const QSizeF &imageSize,
                               const std::optional<QPainterPath> &spotlightClip) {
  if (editor && editor != m_editor) {
    if (m_editor) m_editor->onEditingTextChanged = nullptr;
    m_editor = std::move(editor);
    QPointer<AnnoCanvasView> view(this);
    m_editor->onEditingTextChanged = [view](const std::optional<AnnoShapeID> &id) {
      if (view) view->updateTextOverlay(id);
    };
  }
  m_sourceImage = sourceImage;
  m_redactionCache->configure(sourceImage, imageFrame);
  m_spotlightClip = spotlightClip;
  m_imageFrame = imageFrame;
  m_imageSize = imageSize;
  if (m_editor) {
    m_editor->viewport = AnnoViewport{imageFrame, imageSize};
    if (m_textOverlay || m_editor->editingTextId()) updateTextOverlay(m_editor->editingTextId());
    if (m_textOverlay) m_textOverlay->sync();
  }
  m_item->update();
  viewport()->update();
}

void AnnoCanvasView::updateTextOverlay(const std::optional<AnnoShapeID> &id) {
  if (!m_editor) return;
  if (id && m_textOverlay && m_textOverlay->shapeId() == id) return;
  if (m_textOverlay) {
    m_scene->removeItem(m_textOverlay);
    m_textOverlay->deleteLater();
    m_textOverlay = nullptr;
  }
  if (id) {
    m_textOverlay = new AnnoTextEditorOverlay(m_editor, *id);
    m_scene->addItem(m_textOverlay);
    m_textOverlay->loadText();
    setFocus(Qt::OtherFocusReason);
    m_scene->setFocusItem(m_textOverlay, Qt::OtherFocusReason);
  }
  m_item->update();
  viewport()->update();
}

void AnnoCanvasView::releaseResources() {
  updateTextOverlay(std::nullopt);
  if (m_editor) m_editor->onEditingTextChanged = nullptr;
  m_editor.reset();
  m_sourceImage.reset();
  m_spotlightClip.reset();
  m_redactionCache->configure(std::nullopt, QRectF());
  m_item->update();
}

bool AnnoCanvasView::viewportEvent(QEvent *event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::TabletPress:
  case QEvent::TabletMove:
  case QEvent::TabletRelease: {
    // Only the live text editor takes pointer events; everything else goes to the parent.
    const auto *pointer = static_cast<QSinglePointEvent *>(event);
    const bool onEditor =
        m_textOverlay && m_textOverlay->contains(m_textOverlay->mapFromScene(mapToScene(pointer->position().toPoint())));
    if (!onEditor) {
      event->ignore();
      return false;
    }
    break;
  }
  default: break;
  }
  return QGraphicsView::viewportEvent(event);
}

std::optional<QImage> AnnoCanvasView::sample(const QRect &rect) const {
  if (!m_sourceImage || !(m_imageFrame.width() > 0 && m_imageFrame.height() > 0)) return std::nullopt;
  const double kx = m_sourceImage->width() / m_imageFrame.width();
  const double ky = m_sourceImage->height() / m_imageFrame.height();
  const QRect pixels = QRectF((rect.x() - m_imageFrame.x()) * kx, (rect.y() - m_imageFrame.y()) * ky, rect.width() * kx,
                              rect.height() * ky)
                           .toAlignedRect()
                           .intersected(m_sourceImage->rect());
  if (pixels.width() < 1 || pixels.height() < 1) return std::nullopt;
  return m_sourceImage->copy(pixels);
}

void AnnoCanvasView::drawContents(QPainter &painter) {
  if (!m_editor || !(m_imageSize.width() > 0) || !(m_imageFrame.width() > 0)) return;
  const double s = m_imageFrame.width() / m_imageSize.width();
  AnnoShapeDrawing::Target target;
  target.transform = QTransform::fromScale(s, s) * QTransform::fromTranslate(m_imageFrame.x(), m_imageFrame.y());
  target.pageSize = m_imageSize;
  target.sample = [this](const QRect &rect) { return sample(rect); };
  target.spotlightClip = m_spotlightClip;
  target.redactionPreviewCache = m_redactionCache.get();
  QSet<AnnoShapeID> skipping;
  if (m_editor->editingTextId()) skipping.insert(*m_editor->editingTextId());
  AnnoShapeDrawing::draw(m_editor->document(), painter, target, skipping);
  drawOverlays(painter);
}

void AnnoCanvasView::drawOverlays(QPainter &painter) {
  AnnoEditor &editor = *m_editor;
  // The window's palette: the view's own is transparent.
  const auto appearance = AnnoTheme::appearanceOf(window()->palette());
  const QColor stroke = AnnoTheme::selectionStroke(appearance);
  const QColor fill = AnnoTheme::selectionFill(appearance);
  const QColor handleFill = AnnoTheme::handleFill(appearance);
  const double s = m_imageSize.width() > 0 && m_imageFrame.width() > 0 ? m_imageFrame.width() / m_imageSize.width() : 1.0;
  const QTransform pageToView = QTransform::fromScale(s, s) * QTransform::fromTranslate(m_imageFrame.x(), m_imageFrame.y());
  const QPen outlinePen(stroke, 1.5);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (const auto hinted = editor.hintedBindingId()) {
    if (const auto corners = editor.document().pageCorners(*hinted)) {
      QPolygonF polygon;
      for (const Vec &corner : *corners) polygon << pageToView.map(corner.toPoint());
      QPainterPath path;
      path.addPolygon(polygon);
      path.closeSubpath();
      painter.strokePath(path, outlinePen);
      painter.fillPath(path, fill);
    }
  }
  if (const auto brush = editor.brush()) {
    const QRectF marquee(pageToView.map(QPointF(brush->x, brush->y)), pageToView.map(QPointF(brush->maxX(), brush->maxY())));
    QPainterPath path;
    path.addRect(marquee);
    painter.fillPath(path, fill);
    painter.strokePath(path, outlinePen);
  }
  if (!editor.editingTextId() && editor.tool() == AnnotationTool::select) {
    const QList<AnnoShape> selected = editor.selectedShapes();
    const auto arrowInfo = selected.size() == 1 && selected.front().is<ArrowProps>()
                               ? editor.document().arrowInfo(selected.front().id)
                               : std::nullopt;
    if (arrowInfo) {
      const QTransform T = pageTransform(selected.front()).toTransform() * pageToView;
      QColor dashColor = stroke;
      dashColor.setAlphaF(0.5f);
      QPen dashed(dashColor, 1);
      dashed.setDashPattern({4, 4});
      painter.strokePath(T.map(ArrowPath::handles(*arrowInfo).solidPath()), dashed);
      for (const Vec &handle : {arrowInfo->start.handle, arrowInfo->middle, arrowInfo->end.handle}) {
        const QPointF center = T.map(handle.toPoint());
        QPainterPath circle;
        circle.addEllipse(center, 4, 4);
        painter.fillPath(circle, handleFill);
        painter.strokePath(circle, outlinePen);
      }
    } else if (const auto bounds = editor.selectionBounds()) {
      const QTransform M = bounds->transform.toTransform() * pageToView;
      QPainterPath box;
      box.addPolygon(M.map(QPolygonF(bounds->box.toRect())));
      box.closeSubpath();
      painter.strokePath(box, outlinePen);
      const double side = 8 / s;
      for (const Vec &corner : bounds->box.corners()) {
        QPainterPath square;
        square.addPolygon(M.map(QPolygonF(QRectF(corner.x - side / 2, corner.y - side / 2, side, side))));
        square.closeSubpath();
        square.setFillRule(Qt::WindingFill);
        painter.fillPath(square, handleFill);
        painter.strokePath(square, outlinePen);
      }
    }
  }
  painter.restore();
}

AnnoCanvasView *AnnoCanvasLayer::makeView(QWidget *parent) const {
  auto *view = new AnnoCanvasView(parent);
  updateView(*view);
  return view;
}

void AnnoCanvasLayer::updateView(AnnoCanvasView &view) const {
  view.configure(editor, sourceImage, imageFrame, imageSize, spotlightClip);
}

void AnnoCanvasLayer::dismantleView(AnnoCanvasView &view) { view.releaseResources(); }

}  // namespace Engine
