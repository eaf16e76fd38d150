#include "RecordingAreaHighlights.h"

#include "desktop/ActiveDisplayResolver.h"
#include "platform/AppWindowSharing.h"
#include "recording/widgets/RecordingAreaHighlight.h"
#include "recording/widgets/RecordingAreaSelectionWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

RecordingAreaHighlights::~RecordingAreaHighlights() { delete m_veil.data(); }

RecordingAreaHighlight *RecordingAreaHighlights::veil() const { return m_veil.data(); }

void RecordingAreaHighlights::show(quint32 displayID, const QRectF &rootArea) {
  remove();
  QScreen *screen = ActiveDisplayResolver::screen(displayID);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // The area comes in root pixels.
  const double scale = std::max(1.0, screen->devicePixelRatio());
  const QRectF logical(rootArea.topLeft() / scale, rootArea.size() / scale);
  const QRect geometry = screen->geometry();
  const QRect area = logical.toAlignedRect().translated(-geometry.topLeft());
  m_veil = new RecordingAreaHighlight(area, RecordingAreaSelectionWindow::compositorRuns());
  m_veil->setGeometry(geometry);
  AppWindowSharing::markOwnWindow(m_veil);
  m_veil->show();
}

void RecordingAreaHighlights::remove() {
  if (!m_veil) return;
  m_veil->close();
  m_veil->deleteLater();
  m_veil = nullptr;
}
