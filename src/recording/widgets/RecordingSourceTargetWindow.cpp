#include "RecordingSourceTargetWindow.h"

#include "desktop/ActiveDisplayResolver.h"
#include "platform/AppWindowSharing.h"
#include "platform/InputMonitor.h"
#include "platform/ScreenGrabber.h"
#include "platform/WindowList.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingSourceTargetPresenter.h"
#include "recording/RecordingStarter.h"
#include "recording/widgets/RecordingAreaSelectionWindow.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTargetCardMaxWidth = 420;
constexpr double kTargetCardPadding = 20;
constexpr double kTargetCardSpacing = 10;
constexpr double kTargetIconSide = 56;
constexpr double kTargetPillHeight = 32;

QString targetWindowTr(const char *text) { return QCoreApplication::translate("RecordingSourceTarget", text); }

QFont targetFont(double pixelSize, QFont::Weight weight) {
  QFont font = QApplication::font();
  font.setPixelSize(int(std::lround(pixelSize)));
  font.setWeight(weight);
  return font;
}

// Up to `maxLines` lines of `text` wrapped at `width`, the last one elided.
QStringList targetWrappedLines(const QString &text, const QFont &font, double width, int maxLines) {
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (lines.size() == maxLines - 1) {
      lines.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
      break;
    }
    lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

constexpr double kTargetPlatePadding = 14;
const QColor kTargetPlate = QColor::fromRgbF(0.06f, 0.07f, 0.09f, 0.62f);

// White text with the card's soft black shadow.
void drawTargetShadowedText(QPainter &painter, const QRectF &rect, const QString &text, double opacity) {
  painter.setPen(QColor::fromRgbF(0, 0, 0, 0.45 * opacity * 0.5));
  for (const QPointF offset : {QPointF(0, 1), QPointF(0, 2), QPointF(1, 1), QPointF(-1, 1)})
    painter.drawText(rect.translated(offset), Qt::AlignHCenter | Qt::AlignVCenter, text);
  painter.setPen(QColor::fromRgbF(1, 1, 1, opacity));
  painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
}

QList<RecordingSourceTargetPresenter::Screen> targetScreens() {
  QList<RecordingSourceTargetPresenter::Screen> screens;
  for (QScreen *screen : QGuiApplication::screens()) {
    RecordingSourceTargetPresenter::Screen entry;
    entry.frame = QRectF(screen->geometry());
    entry.displayID = ActiveDisplayResolver::displayID(screen);
    entry.name = screen->model().isEmpty() ? screen->name() : screen->model();
    if (entry.name.isEmpty()) entry.name = targetWindowTr("Display");
    entry.scale = screen->devicePixelRatio();
    entry.refreshRate = screen->refreshRate();
    screens.append(entry);
  }
  return screens;
}

}  // namespace

RecordingSourceTargetWindow::RecordingSourceTargetWindow(RecordingSourceTargetPresenter &presenter, QRectF screenFrame,
                                                         QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_presenter(presenter), m_screenFrame(screenFrame) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
  setWindowTitle(targetWindowTr("Choose What to Record"));
  connect(&presenter, &RecordingSourceTargetPresenter::targetChanged, this, qOverload<>(&QWidget::update));
}

void RecordingSourceTargetWindow::enterEvent(QEnterEvent *event) {
  m_presenter.updateTarget(event->globalPosition());
  QWidget::enterEvent(event);
}

void RecordingSourceTargetWindow::mouseMoveEvent(QMouseEvent *event) {
  setCursor(Qt::ArrowCursor);
  m_presenter.updateTarget(event->globalPosition());
}

void RecordingSourceTargetWindow::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::RightButton) {
    m_presenter.cancel();
    return;
  }
  if (event->button() == Qt::LeftButton) m_pressed = true;
}

void RecordingSourceTargetWindow::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !m_pressed) return;
  m_pressed = false;
  m_presenter.commit(event->globalPosition());
}

void RecordingSourceTargetWindow::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    m_presenter.cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void RecordingSourceTargetWindow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!m_backdrop.isNull()) painter.drawPixmap(rect(), m_backdrop);
  const RecordingSourceTargetPresenter &presenter = m_presenter;
  const auto &target = presenter.target();
  if (!target || !target->frame.intersects(m_screenFrame)) return;
  const QRectF local(target->frame.left() - m_screenFrame.left(), target->frame.top() - m_screenFrame.top(),
                     target->frame.width(), target->frame.height());
  const QRectF visible = local.intersected(QRectF(0, 0, m_screenFrame.width(), m_screenFrame.height()));
  const QColor highlight = Palette::highlight().resolve(this);
  const double radius = target->kind == RecordingSourceTargetPresenter::Target::Kind::window ? 16 : 0;
  QColor fill = highlight;
  fill.setAlphaF(0.28f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(local, radius, radius);
  // The border lies inside the edge.
  painter.setPen(QPen(highlight, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(local.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1), std::max(0.0, radius - 1));
  const auto owner = RecordingSourceTargetPresenter::cardScreenIndex(presenter.screens(), target->frame);
  if (owner && presenter.screens()[*owner].frame == m_screenFrame) paintCard(painter, visible);
}

void RecordingSourceTargetWindow::paintCard(QPainter &painter, const QRectF &visible) {
  const auto &target = *m_presenter.target();
  const bool isWindow = target.kind == RecordingSourceTargetPresenter::Target::Kind::window;
  const double textWidth = kTargetCardMaxWidth - 2 * kTargetCardPadding;
  const QFont titleFont = targetFont(isWindow ? 22 : 30, QFont::Bold);
  QFont detailFont = targetFont(12, QFont::DemiBold);
  detailFont.setStyleHint(QFont::Monospace);
  const QFont pillFont = targetFont(13, QFont::DemiBold);
  const QStringList titleLines = targetWrappedLines(target.title, titleFont, textWidth, 2);
  const double titleLineHeight = QFontMetricsF(titleFont).height();
  const double detailHeight = QFontMetricsF(detailFont).height();
  const QString pillText = targetWindowTr("Start Recording");
  const double pillWidth = 14 + 14 + 6 + QFontMetricsF(pillFont).horizontalAdvance(pillText) + 14;

  double height = titleLines.size() * titleLineHeight + 4 + detailHeight + kTargetCardSpacing + 4 + kTargetPillHeight;
  if (!target.icon.isNull()) height += kTargetIconSide + kTargetCardSpacing;
  double y = visible.center().y() - height / 2;
  const double centreX = visible.center().x();

  if (!target.icon.isNull()) {
    painter.drawImage(QRectF(centreX - kTargetIconSide / 2, y, kTargetIconSide, kTargetIconSide), target.icon);
    y += kTargetIconSide + kTargetCardSpacing;
  }
  // White print on whatever the screen shows: on light content a shadow is
  // not enough, so the title and the detail stand on a dark plate.
  double printWidth = QFontMetricsF(detailFont).horizontalAdvance(target.detail);
  for (const QString &line : titleLines) printWidth = std::max(printWidth, QFontMetricsF(titleFont).horizontalAdvance(line));
  const QRectF plate(centreX - std::min(printWidth, textWidth) / 2 - kTargetPlatePadding, y - kTargetPlatePadding / 2,
                     std::min(printWidth, textWidth) + 2 * kTargetPlatePadding,
                     titleLines.size() * titleLineHeight + 4 + detailHeight + kTargetPlatePadding);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kTargetPlate);
  painter.drawRoundedRect(plate, 12, 12);
  painter.setFont(titleFont);
  for (const QString &line : titleLines) {
    drawTargetShadowedText(painter, QRectF(centreX - textWidth / 2, y, textWidth, titleLineHeight), line, 1);
    y += titleLineHeight;
  }
  y += 4;
  painter.setFont(detailFont);
  drawTargetShadowedText(painter, QRectF(centreX - textWidth / 2, y, textWidth, detailHeight), target.detail, 0.85);
  y += detailHeight + kTargetCardSpacing + 4;

  // The pill is a label: any release on the cover commits.
  const QRectF pill(centreX - pillWidth / 2, y, pillWidth, kTargetPillHeight);
  QPainterPath capsule;
  capsule.addRoundedRect(pill, kTargetPillHeight / 2, kTargetPillHeight / 2);
  painter.setPen(Qt::NoPen);
  for (int spread = 8; spread > 0; spread -= 2) {
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.3 / 4));
    painter.drawRoundedRect(pill.translated(0, 2).adjusted(-spread / 2.0, -spread / 2.0, spread / 2.0, spread / 2.0),
                            (kTargetPillHeight + spread) / 2, (kTargetPillHeight + spread) / 2);
  }
  painter.setBrush(Palette::record().resolve(this));
  painter.drawPath(capsule);
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25), 0.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(pill.adjusted(0.25, 0.25, -0.25, -0.25), kTargetPillHeight / 2 - 0.25,
                          kTargetPillHeight / 2 - 0.25);
  // The record symbol: a ring around a dot.
  const QPointF symbolCentre(pill.left() + 14 + 7, pill.center().y());
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawEllipse(symbolCentre, 6.5, 6.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(symbolCentre, 3.5, 3.5);
  painter.setFont(pillFont);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(pill.left() + 14 + 14 + 6, pill.top(), pill.width() - 48, pill.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, pillText);
}

QImage RecordingSourceTargetWindow::windowIcon(quint32 window) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return {};
  return WindowList::icon(window);
}

void RecordingSourceTargetWindow::install(RecordingSourceTargetPresenter &presenter, RecordingStarter &starter,
                                          RecordingBarPresenter &bar) {
  static QList<QPointer<RecordingSourceTargetWindow>> panels;
  static QPointer<InputMonitor> escape;
  presenter.environment.screens = targetScreens;
  presenter.environment.windowStack = [] { return WindowList::onScreenWindows(); };
  presenter.environment.currentPointer = []() -> std::optional<QPointF> {
    if (const auto pointer = WindowList::pointerPosition()) return QPointF(*pointer);
    return std::nullopt;
  };
  presenter.environment.icon = [](const WindowList::Window &window) { return windowIcon(window.id); };
  presenter.services.recordFullscreen = [&starter](quint32 displayID) { starter.recordFullscreen(displayID); };
  presenter.services.recordWindow = [&starter](quint32 windowID) { starter.recordWindow(windowID); };
  presenter.services.closeTeleprompter = [&bar] { bar.closeTeleprompter(); };
  presenter.overlay.hide = [] {
    for (const auto &panel : std::as_const(panels))
      if (panel) panel->close();
    panels.clear();
    if (escape) escape->deleteLater();
  };
  // The covers act on the presenter: they go before it.
  QObject::connect(&presenter, &QObject::destroyed, qApp, [hide = presenter.overlay.hide] { hide(); });
  presenter.overlay.show = [&presenter] {
    const bool composited = RecordingAreaSelectionWindow::compositorRuns();
    for (QScreen *screen : QGuiApplication::screens()) {
      auto *panel = new RecordingSourceTargetWindow(presenter, QRectF(screen->geometry()));
      if (!composited) {
        const double scale = std::max(1.0, screen->devicePixelRatio());
        const QRect geometry = screen->geometry();
        const QRect pixels(geometry.topLeft() * scale, geometry.size() * scale);
        if (const auto still = makeScreenGrabber()->grab(pixels)) panel->setBackdrop(QPixmap::fromImage(*still));
      }
      panel->setGeometry(screen->geometry());
      AppWindowSharing::markOwnWindow(panel);
      panel->show();
      panels.append(panel);
    }
    // The bar stays above the covers, so that its buttons still answer.
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *bar = qobject_cast<RecordingBarWindow *>(widget); bar && bar->isVisible()) bar->raise();
    // Esc while another application has the keyboard; with one of ours
    // focused the key reaches the bar, which steps back itself.
    escape = new InputMonitor(qApp);
    QObject::connect(escape, &InputMonitor::keyPressed, &presenter, [&presenter](quint32 keysym) {
      if (keysym == InputMonitor::kEscapeKeysym && !QGuiApplication::focusWindow()) presenter.cancel();
    });
    if (!escape->start()) escape->deleteLater();
  };
}
