#include "RecordingBarWindow.h"

#include "capture/ActiveDisplayResolver.h"
#include "capture/CaptureCoordinator.h"
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "capture/PreviewWindowCaptureExclusion.h"
#include "platform/XcbConnection.h"
#include "recording/widgets/RecordingBarTeleprompter.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/bar/BarTooltipModel.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/ScreenRecordingManager.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>

namespace {

const QColor kBarActiveTint(235, 235, 240);
const QColor kBarRecordTint(255, 69, 58);
const QColor kBarSurface(28, 28, 32, 232);
const QColor kBarEdge(255, 255, 255, 46);

QString barTr(const char *text) { return QCoreApplication::translate("RecordingBar", text); }

}  // namespace

RecordingBarButton::RecordingBarButton(QString id, Symbol symbol, QColor tint, QWidget *parent)
    : QAbstractButton(parent), m_id(std::move(id)), m_symbol(symbol), m_tint(tint) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(40, 40);
}

void RecordingBarButton::setSymbol(Symbol symbol) {
  if (symbol == m_symbol) return;
  m_symbol = symbol;
  update();
}

void RecordingBarButton::setTitle(const QString &title) {
  if (title == m_title) return;
  m_title = title;
  setAccessibleName(title);
  // A title that flips under the pointer (pause and resume) updates its tooltip.
  if (m_hovered && m_tooltip) m_tooltip->hover(m_id, m_title, frameInBar());
}

QRectF RecordingBarButton::frameInBar() const {
  const QWidget *bar = window();
  return QRectF(QRect(mapTo(bar, QPoint(0, 0)), size()));
}

void RecordingBarButton::setHovering(bool hovering) {
  if (hovering == m_hovered) return;
  m_hovered = hovering;
  update();
  if (!m_tooltip) return;
  if (hovering)
    m_tooltip->hover(m_id, m_title, frameInBar());
  else
    m_tooltip->endHover(m_id);
}

void RecordingBarButton::enterEvent(QEnterEvent *event) {
  if (isEnabled()) setHovering(true);
  QAbstractButton::enterEvent(event);
}

void RecordingBarButton::leaveEvent(QEvent *event) {
  setHovering(false);
  QAbstractButton::leaveEvent(event);
}

void RecordingBarButton::mousePressEvent(QMouseEvent *event) {
  if (m_tooltip) m_tooltip->dismiss();
  QAbstractButton::mousePressEvent(event);
}

void RecordingBarButton::changeEvent(QEvent *event) {
  // A control disabled under the pointer loses its disc and tooltip at once.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) setHovering(false);
  QAbstractButton::changeEvent(event);
}

void RecordingBarButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (m_hovered && isEnabled()) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, isDown() ? 56 : 32));
    p.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
  }
  QColor ink = m_tint;
  if (!isEnabled()) ink.setAlphaF(0.35f);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(ink);
  const QPointF c = QRectF(rect()).center();
  switch (m_symbol) {
    case Symbol::pause:
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 7, 4, 14), 1, 1);
      p.drawRoundedRect(QRectF(c.x() + 2, c.y() - 7, 4, 14), 1, 1);
      break;
    case Symbol::play: {
      p.setPen(Qt::NoPen);
      const QPointF triangle[] = {{c.x() - 5, c.y() - 7}, {c.x() + 7, c.y()}, {c.x() - 5, c.y() + 7}};
      p.drawPolygon(triangle, 3);
      break;
    }
    case Symbol::restart: {
      p.setBrush(Qt::NoBrush);
      const QRectF circle(c.x() - 7, c.y() - 7, 14, 14);
      p.drawArc(circle, 120 * 16, 270 * 16);
      p.setBrush(ink);
      p.setPen(Qt::NoPen);
      const QPointF head[] = {{c.x() - 9, c.y() - 8}, {c.x() - 2, c.y() - 8}, {c.x() - 6, c.y() - 2}};
      p.drawPolygon(head, 3);
      break;
    }
    case Symbol::stop:
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 7, c.y() - 7, 14, 14), 3, 3);
      break;
    case Symbol::trash:
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 4, 12, 12), 2, 2);
      p.drawRect(QRectF(c.x() - 8, c.y() - 7, 16, 2));
      p.drawRect(QRectF(c.x() - 2, c.y() - 9, 4, 2));
      break;
    case Symbol::display:
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 7, 18, 12), 2, 2);
      p.drawLine(QPointF(c.x() - 4, c.y() + 9), QPointF(c.x() + 4, c.y() + 9));
      break;
    case Symbol::window:
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 7, 18, 14), 2, 2);
      p.drawLine(QPointF(c.x() - 9, c.y() - 3), QPointF(c.x() + 9, c.y() - 3));
      break;
    case Symbol::area:
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 2, Qt::DashLine, Qt::FlatCap));
      p.drawRect(QRectF(c.x() - 8, c.y() - 6, 16, 12));
      break;
    case Symbol::teleprompter:
      // Lines of a script under a notch.
      p.drawLine(QPointF(c.x() - 8, c.y() - 6), QPointF(c.x() + 8, c.y() - 6));
      p.drawLine(QPointF(c.x() - 6, c.y() - 1), QPointF(c.x() + 6, c.y() - 1));
      p.drawLine(QPointF(c.x() - 6, c.y() + 4), QPointF(c.x() + 3, c.y() + 4));
      break;
    case Symbol::close:
      p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
      p.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
      break;
  }
}

namespace {

QWidget *barDivider(QWidget *parent) {
  auto *divider = new QWidget(parent);
  divider->setFixedSize(9, 24);
  divider->setAttribute(Qt::WA_StyledBackground);
  divider->setStyleSheet(QStringLiteral("background: transparent; border-left: 1px solid rgba(255,255,255,40); "
                                        "margin-left: 4px;"));
  return divider;
}

}  // namespace

RecordingSessionControls::RecordingSessionControls(QWidget *parent) : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  elapsed = new QLabel(this);
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPixelSize(16);
  font.setWeight(QFont::Medium);
  elapsed->setFont(font);
  elapsed->setMinimumWidth(56);
  elapsed->setFixedHeight(40);
  elapsed->setContentsMargins(24, 0, 2, 0);  // room for the dot
  QPalette palette = elapsed->palette();
  palette.setColor(QPalette::WindowText, kBarActiveTint);
  elapsed->setPalette(palette);
  row->addWidget(elapsed);
  row->addWidget(barDivider(this));
  pauseResume = new RecordingBarButton(QStringLiteral("pauseResume"), RecordingBarButton::Symbol::pause, kBarActiveTint, this);
  restart = new RecordingBarButton(QStringLiteral("restart"), RecordingBarButton::Symbol::restart, kBarActiveTint, this);
  stop = new RecordingBarButton(QStringLiteral("stop"), RecordingBarButton::Symbol::stop, kBarRecordTint, this);
  discard = new RecordingBarButton(QStringLiteral("discard"), RecordingBarButton::Symbol::trash, kBarActiveTint, this);
  restart->setTitle(barTr("Start over"));
  restart->setAccessibleName(barTr("Restart - discard what's recorded and start again"));
  stop->setTitle(barTr("Stop and save"));
  stop->setAccessibleName(barTr("Stop and save the recording"));
  discard->setTitle(barTr("Discard recording"));
  discard->setAccessibleName(barTr("Discard - delete this recording without saving"));
  for (auto *button : {pauseResume, restart, stop, discard}) row->addWidget(button);

  auto &manager = ScreenRecordingManager::shared();
  connect(pauseResume, &QAbstractButton::clicked, this, [&manager] {
    if (manager.state() == ScreenRecordingState::paused)
      manager.resumeRecording();
    else
      manager.pauseRecording();
  });
  connect(restart, &QAbstractButton::clicked, &manager, &ScreenRecordingManager::restartRecording);
  connect(stop, &QAbstractButton::clicked, &manager, &ScreenRecordingManager::stopRecording);
  connect(discard, &QAbstractButton::clicked, &manager, &ScreenRecordingManager::deleteRecording);
  connect(&manager, &ScreenRecordingManager::stateChanged, this, &RecordingSessionControls::refresh);
  connect(&manager, &ScreenRecordingManager::elapsedTimeChanged, this, &RecordingSessionControls::refresh);
  refresh();
}

void RecordingSessionControls::refresh() {
  const auto &manager = ScreenRecordingManager::shared();
  const ScreenRecordingState state = manager.state();
  m_paused = state == ScreenRecordingState::paused;
  const bool settling = state == ScreenRecordingState::starting || state == ScreenRecordingState::finishing;
  const QString time = manager.formattedElapsedTime();
  elapsed->setText(time);
  elapsed->setAccessibleName(m_paused ? QString(barTr("Recording paused at ") + time)
                                      : QString(barTr("Recording, ") + time + barTr(" elapsed")));
  pauseResume->setSymbol(m_paused ? RecordingBarButton::Symbol::play : RecordingBarButton::Symbol::pause);
  pauseResume->setTitle(m_paused ? barTr("Resume recording") : barTr("Pause recording"));
  pauseResume->setEnabled(!settling);
  restart->setEnabled(!settling);
  stop->setEnabled(!settling);
  discard->setEnabled(state != ScreenRecordingState::starting);
  update();
}

void RecordingSessionControls::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor dot = kBarRecordTint;
  dot.setAlphaF(m_paused ? 0.35f : 1.0f);
  p.setPen(Qt::NoPen);
  p.setBrush(dot);
  p.drawEllipse(QRectF(8, elapsed->geometry().center().y() - 4 + 0.5, 8, 8));
}

RecordingPickerControls::RecordingPickerControls(QWidget *parent) : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  display = new RecordingBarButton(QStringLiteral("display"), RecordingBarButton::Symbol::display, kBarActiveTint, this);
  window = new RecordingBarButton(QStringLiteral("window"), RecordingBarButton::Symbol::window, kBarActiveTint, this);
  area = new RecordingBarButton(QStringLiteral("area"), RecordingBarButton::Symbol::area, kBarActiveTint, this);
  teleprompter = new RecordingBarButton(QStringLiteral("teleprompter"), RecordingBarButton::Symbol::teleprompter,
                                        kBarActiveTint, this);
  close = new RecordingBarButton(QStringLiteral("close"), RecordingBarButton::Symbol::close, kBarActiveTint, this);
  display->setTitle(barTr("Display"));
  teleprompter->setTitle(barTr("Teleprompter"));
  window->setTitle(barTr("Window"));
  area->setTitle(barTr("Area"));
  close->setTitle(barTr("Close"));
  for (auto *button : {display, window, area}) row->addWidget(button);
  row->addWidget(barDivider(this));
  row->addWidget(teleprompter);
  row->addWidget(barDivider(this));
  row->addWidget(close);
  connect(teleprompter, &QAbstractButton::clicked, this, [] { RecordingBarPresenter::shared().toggleTeleprompter(); });

  const auto barDisplay = [this]() -> quint32 {
    const auto id = ActiveDisplayResolver::displayID(this->window->screen());
    return id.value_or(0);
  };
  connect(display, &QAbstractButton::clicked, this, [barDisplay] {
    const quint32 displayID = barDisplay();
    RecordingBarPresenter::shared().closeTeleprompter();
    CaptureCoordinator::shared().recordFullscreen(displayID);
  });
  connect(area, &QAbstractButton::clicked, this, [barDisplay] {
    const quint32 displayID = barDisplay();
    RecordingBarPresenter::shared().closeTeleprompter();
    CaptureCoordinator::shared().recordArea(displayID);
  });
  connect(window, &QAbstractButton::clicked, this, &RecordingPickerControls::showWindowMenu);
  connect(close, &QAbstractButton::clicked, this, [] { RecordingBarPresenter::shared().hide(); });
}

void RecordingPickerControls::showWindowMenu() {
  auto *menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const auto &catalog = RecordingSourceCatalog::shared();
  if (catalog.errorMessage()) {
    menu->addAction(*catalog.errorMessage())->setEnabled(false);
    menu->addAction(barTr("Retry"), [] { RecordingSourceCatalog::shared().refresh(); });
  } else if (catalog.windows().isEmpty()) {
    menu->addAction(catalog.isLoading() ? barTr("Loading windows…") : barTr("No windows to record"))->setEnabled(false);
  }
  for (const WindowList::Window &entry : catalog.windows()) {
    const quint32 id = entry.id;
    menu->addAction(RecordingSourceCatalog::windowTitle(entry), [id] {
      // The window may have closed while the menu was open.
      const auto open = WindowList::onScreenWindows();
      if (std::none_of(open.cbegin(), open.cend(), [id](const WindowList::Window &w) { return w.id == id; })) return;
      RecordingBarPresenter::shared().closeTeleprompter();
      CaptureCoordinator::shared().recordWindow(id);
    });
  }
  PreviewWindowCaptureExclusion::shared().registerWindow(menu);
  menu->popup(window->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height() + 8));
}

RecordingBarWindow::RecordingBarWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(barTr("Recording Bar"));
  resize(kPanelSize);
  m_tooltip = new BarTooltipModel({}, this);
  connect(m_tooltip, &BarTooltipModel::visibleChanged, this, &RecordingBarWindow::layOutBar);
  m_bar = new QWidget(this);
  m_row = new QHBoxLayout(m_bar);
  m_row->setContentsMargins(2, 6, 6, 6);
  m_row->setSpacing(0);
  auto *handle = new QLabel(QStringLiteral("⋮⋮"), m_bar);
  handle->setFixedWidth(18);
  handle->setAlignment(Qt::AlignCenter);
  handle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,90);"));
  handle->setCursor(Qt::OpenHandCursor);
  handle->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_row->addWidget(handle);
  m_session = new RecordingSessionControls(m_bar);
  m_picker = new RecordingPickerControls(m_bar);
  m_row->addWidget(m_session);
  m_row->addWidget(m_picker);
  for (auto *button : m_bar->findChildren<RecordingBarButton *>()) button->setTooltipModel(m_tooltip);
  m_prompter = new RecordingBarTeleprompter(this);
  m_prompter->hide();
  connect(&RecordingBarPresenter::shared(), &RecordingBarPresenter::modeChanged, this, &RecordingBarWindow::applyMode);
  connect(&RecordingBarPresenter::shared(), &RecordingBarPresenter::teleprompterOpenChanged, this,
          &RecordingBarWindow::layOutBar);
  applyMode();
}

QRect RecordingBarWindow::tooltipRect() const {
  const auto &visible = m_tooltip->visible();
  if (!visible) return {};
  QFont font = this->font();
  font.setPixelSize(12);
  const QSize text = QFontMetrics(font).size(Qt::TextSingleLine, visible->text);
  const QSize pill(text.width() + 20, text.height() + 10);
  // Its centre over the control, 20 points above the top of the row.
  const QPointF centre(visible->frame.center().x(), m_bar->y() - 20);
  return QRect(QPoint(int(centre.x() - pill.width() / 2.0), int(centre.y() - pill.height() / 2.0)), pill);
}

QRect RecordingBarWindow::placement(const QRect &visibleFrame) {
  // The bar's bottom edge stands 48 points above the visible frame's bottom.
  return {visibleFrame.center().x() + 1 - kPanelSize.width() / 2,
          visibleFrame.bottom() + 1 - kBarLift + kSpaceUnderBar - kPanelSize.height(), kPanelSize.width(),
          kPanelSize.height()};
}

void RecordingBarWindow::applyMode() {
  const bool recording = RecordingBarPresenter::shared().mode() == RecordingBarPresenter::Mode::recording;
  m_session->setVisible(recording);
  m_picker->setVisible(!recording);
  if (recording) m_session->refresh();
  layOutBar();
}

void RecordingBarWindow::layOutBar() {
  m_row->activate();
  const QSize size(m_row->sizeHint().width(), kRowHeight);
  const QRect frame((width() - size.width()) / 2, height() - kSpaceUnderBar - size.height(), size.width(),
                    size.height());
  m_bar->setGeometry(frame);
  RecordingBarPresenter::shared().setBarFrameInPanel(QRectF(frame));
  // The teleprompter panel stands on the picker row, at least as wide as it.
  const auto &presenter = RecordingBarPresenter::shared();
  const bool prompterOpen =
      presenter.isTeleprompterOpen() && presenter.mode() == RecordingBarPresenter::Mode::picker;
  QRegion region(frame);
  if (prompterOpen) {
    const int panelWidth = std::max(frame.width(), kTeleprompterPanelWidth);
    const QRect panel((width() - panelWidth) / 2, frame.top() - RecordingBarTeleprompter::kHeight, panelWidth,
                      RecordingBarTeleprompter::kHeight);
    m_prompter->setGeometry(panel);
    region = region.united(panel);
  }
  m_prompter->setVisible(prompterOpen);
  // Only the bar takes clicks; the rest of the panel lets them through.
  setMask(region.united(tooltipRect()));
  update();
}

void RecordingBarWindow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layOutBar();
}

void RecordingBarWindow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRect surface = m_bar->geometry();
  if (!m_prompter->isHidden()) surface = surface.united(m_prompter->geometry());
  const QRectF frame = QRectF(surface).adjusted(0.25, 0.25, -0.25, -0.25);
  const double radius = m_prompter->isHidden() ? 16 : 22;
  p.setPen(QPen(kBarEdge, 0.5));
  p.setBrush(kBarSurface);
  p.drawRoundedRect(frame, radius, radius);
  if (const QRect pill = tooltipRect(); !pill.isEmpty()) {
    QFont font = this->font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setBrush(kBarSurface);
    p.drawRoundedRect(QRectF(pill).adjusted(0.25, 0.25, -0.25, -0.25), pill.height() / 2.0, pill.height() / 2.0);
    p.setPen(kBarActiveTint);
    p.drawText(pill, Qt::AlignCenter, m_tooltip->visible()->text);
  }
}

void RecordingBarWindow::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    RecordingBarPresenter::shared().cancelOperation();
    return;
  }
  QWidget::keyPressEvent(event);
}

void RecordingBarWindow::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void RecordingBarWindow::mouseMoveEvent(QMouseEvent *event) {
  if (m_dragOffset && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - *m_dragOffset);
}

void RecordingBarWindow::hideEvent(QHideEvent *event) {
  // No hover disc or tooltip survives a hidden bar.
  for (auto *button : m_bar->findChildren<RecordingBarButton *>()) button->endHover();
  QWidget::hideEvent(event);
}

void RecordingBarWindow::showEvent(QShowEvent *event) {
  markStickyAndAbove();
  QWidget::showEvent(event);
}

void RecordingBarWindow::markStickyAndAbove() {
  // On every desktop: _NET_WM_DESKTOP of all desktops, set before the window
  // is mapped (the stay-on-top hint asks for _NET_WM_STATE_ABOVE).
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
  XcbConnection x;
  if (!x.isValid()) return;
  const quint32 allDesktops = 0xFFFFFFFF;
  xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, quint32(winId()), x.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                      32, 1, &allDesktops);
  x.sync();
}

void RecordingBarWindow::install() {
  static QPointer<RecordingBarWindow> window;
  const auto ensure = [] {
    if (!window) {
      window = new RecordingBarWindow;
      PreviewWindowCaptureExclusion::shared().registerWindow(window);
    }
    return window.data();
  };
  auto &presenter = RecordingBarPresenter::shared();
  presenter.panel.isVisible = [] { return window && window->isVisible(); };
  presenter.panel.place = [ensure](std::optional<quint32> displayID) {
    RecordingBarWindow *bar = ensure();
    QScreen *screen = ActiveDisplayResolver::screen(displayID);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    bar->setGeometry(placement(visible));
  };
  presenter.panel.standsOn = [](std::optional<quint32> displayID) {
    QScreen *screen = ActiveDisplayResolver::screen(displayID);
    return !screen || !window || screen->geometry().intersects(window->frameGeometry());
  };
  presenter.panel.present = [ensure] {
    RecordingBarWindow *bar = ensure();
    PreviewWindowCaptureExclusion::shared().registerWindow(bar);
    bar->show();
    bar->raise();
    bar->activateWindow();
  };
  presenter.panel.orderOut = [] {
    if (window) window->hide();
  };
  presenter.services.cancelCountdown = [] { CaptureCountdownPresenter::shared().cancel(); };
  presenter.services.activeDisplayID = [] {
    return ActiveDisplayResolver::displayID(
        ActiveDisplayResolver::activeScreen(ActiveDisplayResolver::Preference::frontmostWindow));
  };
}
