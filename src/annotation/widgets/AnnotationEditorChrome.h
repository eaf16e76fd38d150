#pragma once

#include "ui/KitButton.h"

#include <QSize>
#include <QWidget>

struct AnnotationCanvasViewport;
class AnnotationEditorModel;
class QMenu;

// The status row of the annotation window: the zoom menu, the size of the
// crop selection and the notice about a downscaled preview.
namespace AnnotationEditorChrome {
// "100%" before the canvas is measured, else display scale × scale × 100, halves away from zero.
[[nodiscard]] QString zoomPercentText(const AnnotationCanvasViewport &viewport);
[[nodiscard]] bool canZoomIn(const AnnotationCanvasViewport &viewport);
[[nodiscard]] bool canZoomOut(const AnnotationCanvasViewport &viewport);
}  // namespace AnnotationEditorChrome

// The zoom percentage on a glass capsule, opening the zoom commands.
class AnnotationZoomControl final : public KitButton {
  Q_OBJECT
public:
  explicit AnnotationZoomControl(AnnotationEditorModel &model, QWidget *parent = nullptr);
  [[nodiscard]] QString text() const { return m_text; }
  [[nodiscard]] QMenu *menu() const { return m_menu; }
  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void refresh();
  AnnotationEditorModel &m_model;
  QString m_text;
  QMenu *m_menu;
  class QAction *m_zoomIn;
  class QAction *m_zoomOut;
};

// The pixel size of the crop selection on a glass capsule.
class CropResolutionBadge final : public QWidget {
  Q_OBJECT
public:
  explicit CropResolutionBadge(QWidget *parent = nullptr);
  void setPixelSize(QSize size);
  [[nodiscard]] QString text() const { return m_text; }
  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_text;
};

// A round information button that unfolds a line on why the preview is downscaled.
class LowResolutionPreviewNotice final : public KitButton {
  Q_OBJECT
public:
  explicit LowResolutionPreviewNotice(qreal diameter, QWidget *parent = nullptr);
  [[nodiscard]] bool isExpanded() const { return m_isExpanded; }
  // Folds or unfolds at once.
  void setExpanded(bool expanded);
  // How far the line has come out: 0 folded, 1 in full.
  [[nodiscard]] double expansion() const;
  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  qreal m_diameter;
  bool m_isExpanded = false;
  class SpringAnimator *m_expansion = nullptr;
};
