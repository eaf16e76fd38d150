#include "RecordingAreaSelectionWindow.h"

#include "desktop/ActiveDisplayResolver.h"
#include "platform/AppWindowSharing.h"
#include "platform/ScreenGrabber.h"
#include "platform/Compositor.h"
#include "recording/RecordingAreaSelection.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

#include <algorithm>

RecordingAreaSelectionWindow::RecordingAreaSelectionWindow(QSizeF pixelScale, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_pixelScale(pixelScale) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  setWindowTitle(tr("Select an Area to Record"));
}

RecordingAreaSelectionWindow::~RecordingAreaSelectionWindow() {
  if (QWidget::keyboardGrabber() == this) releaseKeyboard();
}

void RecordingAreaSelectionWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  activateWindow();
  setFocus();
  // Esc ends the selection wherever the keyboard focus was.
  grabKeyboard();
}

void RecordingAreaSelectionWindow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!m_backdrop.isNull()) painter.drawPixmap(rect(), m_backdrop);
  painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.28f));
  if (!m_startPoint || !m_currentPoint) return;
  const QRectF selection = RecordingAreaSelection::spanned(*m_startPoint, *m_currentPoint, QRectF(rect()));
  if (m_backdrop.isNull()) {
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(selection, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else {
    const double scale = m_backdrop.width() / std::max(1.0, double(width()));
    painter.drawPixmap(selection, m_backdrop,
                       QRectF(selection.topLeft() * scale, selection.size() * scale));
  }
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.96f), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(selection, 4, 4);

  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(12);
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  const QString text = RecordingAreaSelection::badgeText(selection.size(), m_pixelScale);
  const QSizeF textSize = QFontMetricsF(font).size(Qt::TextSingleLine, text);
  const QSizeF badge(textSize.width() + 20, textSize.height() + 12);
  const QPointF origin = RecordingAreaSelection::badgeOrigin(selection, badge, QRectF(rect()));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.72f));
  painter.drawRoundedRect(QRectF(origin, badge), 7, 7);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(origin + QPointF(10, 6), textSize), Qt::AlignLeft | Qt::AlignVCenter, text);
}

bool RecordingAreaSelectionWindow::compositorRuns() {
  return Compositor::isRunning(Compositor::OffX11::assumeRunning);
}

void RecordingAreaSelectionWindow::mousePressEvent(QMouseEvent *event) {
  m_startPoint = m_currentPoint = event->position();
  update();
}

void RecordingAreaSelectionWindow::mouseMoveEvent(QMouseEvent *event) {
  if (!m_startPoint) return;
  m_currentPoint = event->position();
  update();
}

void RecordingAreaSelectionWindow::mouseReleaseEvent(QMouseEvent *event) {
  m_currentPoint = event->position();
  const auto chosen = m_startPoint ? RecordingAreaSelection::selection(*m_startPoint, *m_currentPoint, QRectF(rect()))
                                   : std::nullopt;
  if (chosen)
    Q_EMIT selected(*chosen);
  else
    cancel();
}

void RecordingAreaSelectionWindow::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void RecordingAreaSelectionWindow::cancel() {
  Q_EMIT cancelled();
}

RecordingAreaSelectionScreens::~RecordingAreaSelectionScreens() { hide(); }

void RecordingAreaSelectionScreens::hide() {
  if (!m_window) return;
  // A window on its way out tells nobody what was chosen.
  m_window->disconnect();
  m_window->close();
  m_window = nullptr;
}

bool RecordingAreaSelectionScreens::show(quint32 displayID, RecordingAreaSelectionPresenter &presenter) {
  QScreen *screen = ActiveDisplayResolver::screen(displayID);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  const double scale = std::max(1.0, screen->devicePixelRatio());
  auto *window = new RecordingAreaSelectionWindow(QSizeF(scale, scale));
  m_window = window;
  if (!RecordingAreaSelectionWindow::compositorRuns()) {
    const QRect geometry = screen->geometry();
    const QRect pixels(geometry.topLeft() * scale, geometry.size() * scale);
    if (const auto still = makeScreenGrabber()->grab(pixels)) window->setBackdrop(QPixmap::fromImage(*still));
  }
  window->setGeometry(screen->geometry());
  const QPoint origin = screen->geometry().topLeft();
  QObject::connect(window, &RecordingAreaSelectionWindow::cancelled, &presenter,
                   [&presenter] { presenter.finish(std::nullopt); });
  QObject::connect(window, &RecordingAreaSelectionWindow::selected, &presenter,
                   [&presenter, origin, scale](QRectF chosen) {
                     // Root pixels, as recordings are described.
                     const QRectF global = chosen.translated(origin);
                     presenter.finish(QRectF(global.x() * scale, global.y() * scale, global.width() * scale,
                                             global.height() * scale));
                   });
  AppWindowSharing::markOwnWindow(window);
  window->show();
  window->raise();
  return true;
}
