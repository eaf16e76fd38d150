#include "RecordingPanelExclusion.h"

#include "desktop/PreviewWindowCaptureExclusion.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/widgets/RecordingAreaHighlight.h"
#include "recording/widgets/RecordingBarWindow.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

RecordingPanelExclusion::RecordingPanelExclusion(ScreenRecordingManager &manager,
                                                 PreviewWindowCaptureExclusion &exclusion, QObject *parent)
    : QObject(parent), m_manager(manager), m_exclusion(exclusion) {
  connect(&m_manager, &ScreenRecordingManager::stateChanged, this, &RecordingPanelExclusion::follow);
  follow();
}

RecordingPanelExclusion::~RecordingPanelExclusion() { end(); }

bool RecordingPanelExclusion::isHolding(const QWidget *panel) const {
  return panel && std::any_of(m_held.cbegin(), m_held.cend(), [panel](const QPointer<QWidget> &held) { return held.data() == panel; });
}

void RecordingPanelExclusion::follow() {
  const bool recording = m_manager.state() != ScreenRecordingState::idle;
  const std::optional<QRectF> area = recording ? m_manager.recordedArea() : std::nullopt;
  if (area == m_area) return;
  end();
  if (area) begin(*area);
}

void RecordingPanelExclusion::begin(const QRectF &area) {
  m_area = area;
  qApp->installEventFilter(this);
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && isPanelToHold(window) && standsOverArea(window)) hold(window, true);
}

void RecordingPanelExclusion::end() {
  if (!m_area) return;
  m_area.reset();
  qApp->removeEventFilter(this);
  m_changing = true;
  for (const QPointer<QWidget> &panel : std::exchange(m_held, {})) {
    if (!panel) continue;
    if (!panel->isVisible()) {
      panel->setAttribute(Qt::WA_DontShowOnScreen, false);
      continue;
    }
    // Shown to its own logic all along: now its window comes back on the screen.
    panel->hide();
    panel->setAttribute(Qt::WA_DontShowOnScreen, false);
    panel->show();
  }
  m_changing = false;
}

bool RecordingPanelExclusion::isPanelToHold(const QWidget *window) const {
  if (!window->isWindow() || window->windowType() != Qt::Tool || qobject_cast<const QDialog *>(window)) return false;
  // The bar stands outside the area by itself, and the outline lies around it.
  if (qobject_cast<const RecordingBarWindow *>(window) || qobject_cast<const RecordingAreaHighlight *>(window))
    return false;
  // A window shown for the first time may not be registered yet: it will be,
  // with the sharing type it gets from then on.
  const auto sharing = m_exclusion.sharingType(window).value_or(m_exclusion.sharingFor(window));
  return sharing == PreviewWindowCaptureExclusion::SharingType::none;
}

bool RecordingPanelExclusion::standsOverArea(const QWidget *window) const {
  if (!m_area) return false;
  QRect frame = window->frameGeometry();
  if (!window->mask().isEmpty()) frame = window->mask().boundingRect().translated(window->geometry().topLeft());
  const qreal ratio = window->devicePixelRatioF();
  const QRectF inRoot(frame.x() * ratio, frame.y() * ratio, frame.width() * ratio, frame.height() * ratio);
  return inRoot.intersects(*m_area);
}

void RecordingPanelExclusion::hold(QWidget *panel, bool shown) {
  m_held.append(panel);
  if (!shown) {
    // About to be shown: its window never reaches the screen.
    panel->setAttribute(Qt::WA_DontShowOnScreen, true);
    return;
  }
  m_changing = true;
  panel->hide();
  panel->setAttribute(Qt::WA_DontShowOnScreen, true);
  panel->show();
  m_changing = false;
}

bool RecordingPanelExclusion::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (m_changing || !m_area || !watched->isWidgetType() ||
      (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize))
    return QObject::eventFilter(watched, event);
  auto *window = static_cast<QWidget *>(watched);
  if (!window->isWindow() || isHolding(window) || !isPanelToHold(window) || !standsOverArea(window))
    return QObject::eventFilter(watched, event);
  // A show is seen before the window is mapped; a move or a resize of a shown panel after.
  if (type == QEvent::Show)
    hold(window, false);
  else if (window->isVisible())
    hold(window, true);
  return QObject::eventFilter(watched, event);
}
