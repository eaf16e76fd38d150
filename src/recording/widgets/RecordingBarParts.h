#pragma once

// What the recording bar's files share: its translated texts, its glass
// surface and the small parts between its controls. Only those files include
// this.
#include "RecordingBarWindow.h"

#include "capture/widgets/CaptureCountdownPresenter.h"
#include "desktop/ActiveDisplayResolver.h"
#include "platform/AppWindowSharing.h"
#include "platform/Compositor.h"
#include "platform/WindowHints.h"
#include "recording/widgets/RecordingBarTeleprompter.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingDeviceCatalog.h"
#include "recording/bar/RecordingPickerInputs.h"
#include "platform/UserDefaults.h"
#include "recording/widgets/BarMetrics.h"
#include "ui/AppearanceScope.h"
#include "ui/GlassSurface.h"
#include "ui/InspectorToggle.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"
#include "recording/bar/BarTooltipModel.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/RecordingStarter.h"
#include "recording/RecordingSourceTargetPresenter.h"
#include "recording/widgets/RecordingSourceTargetWindow.h"
#include "recording/ScreenRecordingManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QTimer>
#include <QGuiApplication>
#include <QVariantAnimation>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace recordingbar {

inline QString barTr(const char *text) { return QCoreApplication::translate("RecordingBar", text); }

// The bar's glass in a shape, edged inside with a hairline.
inline void paintBarSurface(QPainter &p, const QPainterPath &shape, const QWidget *widget) {
  GlassSurface::paintBackground(p, shape, GlimmoraGlass{}, widget);
  p.setPen(QPen(BarMetrics::edge().resolve(widget), 0.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
}

inline QPainterPath barRoundedShape(const QRectF &frame, double radius) {
  QPainterPath shape;
  shape.addRoundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
  return shape;
}

// A hairline between groups of controls.
class BarDivider final : public QWidget {
public:
  explicit BarDivider(QWidget *parent) : QWidget(parent) { setFixedSize(11, 24); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(QRectF(5, 0, 1, height()), BarMetrics::stroke().resolve(this));
  }
};

// Two columns of three dots by which the bar is dragged.
class BarDragHandle final : public QWidget {
public:
  explicit BarDragHandle(QWidget *parent) : QWidget(parent) {
    setFixedSize(16, 40);
    setCursor(Qt::OpenHandCursor);
    setToolTip(QCoreApplication::translate("RecordingBar", "Drag to move"));
    setAccessibleName(QCoreApplication::translate("RecordingBar", "Move bar"));
    // The window drags itself by any press outside its controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(BarMetrics::inactiveTint().resolve(this));
    const QPointF origin(width() / 2.0 - 4.5, height() / 2.0 - 7.5);
    for (int column = 0; column < 2; ++column)
      for (int row = 0; row < 3; ++row) p.drawEllipse(QRectF(origin.x() + column * 6, origin.y() + row * 6, 3, 3));
  }
};

inline QWidget *barDivider(QWidget *parent) { return new BarDivider(parent); }

}  // namespace recordingbar
