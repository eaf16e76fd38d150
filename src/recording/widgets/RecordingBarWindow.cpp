// The bar window, its morph between rows and its placement, and the owner that makes it at first use.
#include "RecordingBarParts.h"

RecordingBarWindow::RecordingBarWindow(const RecordingBarContext &context, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_presenter(context.presenter),
      m_defaults(context.defaults), m_composited(Compositor::isRunning()) {
  setAttribute(Qt::WA_TranslucentBackground);
  AppearanceScope::repaintOnChange(this);
  setWindowTitle(recordingbar::barTr("Recording Bar"));
  resize(kPanelSize);
  m_tooltip = new BarTooltipModel({}, this);
  connect(m_tooltip, &BarTooltipModel::visibleChanged, this, &RecordingBarWindow::layOutBar);
  // Made before the bar, so that its top lies under the bar.
  m_banner = new RecordingBarBanner(m_defaults, this);
  m_bar = new QWidget(this);
  m_row = new QHBoxLayout(m_bar);
  m_row->setContentsMargins(2, 6, 6, 6);
  m_row->setSpacing(0);
  m_row->addWidget(new recordingbar::BarDragHandle(m_bar));
  m_session = new RecordingSessionControls(context.recorder, m_bar);
  m_picker = new RecordingPickerControls(context, m_bar);
  m_row->addWidget(m_session);
  m_row->addWidget(m_picker);
  for (auto *button : m_bar->findChildren<RecordingBarButton *>()) button->setTooltipModel(m_tooltip);
  m_prompter = new RecordingBarTeleprompter(m_defaults, this);
  m_prompter->hide();
  connect(&m_presenter, &RecordingBarPresenter::modeChanged, this,
          [this](bool animated) { applyMode(animated); });
  m_morph = new QVariantAnimation(this);
  m_morph->setDuration(kModeChangeMilliseconds);
  m_morph->setStartValue(0.0);
  m_morph->setEndValue(1.0);
  m_morph->setEasingCurve(QEasingCurve::OutCubic);
  connect(m_morph, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { stepMorph(value.toDouble()); });
  connect(m_morph, &QVariantAnimation::finished, this, [this] {
    clearFades();
    layOutBar();
  });
  connect(&m_defaults, &UserDefaults::valueChanged, this, [this, &catalog = context.catalog](const QString &key) {
    if (key != AppWindowSharing::kIncludeInCapturesKey) return;
    // The window list gains or loses our own windows.
    catalog.refresh();
    m_banner->refresh();
    layOutBar();
  });
  connect(&m_presenter, &RecordingBarPresenter::teleprompterOpenChanged, this,
          [this](bool animated) {
            const QRectF from = m_shownSurface;
            const double fromRadius = m_shownRadius;
            layOutBar();
            if (animated)
              startMorph(from, fromRadius, m_presenter.isTeleprompterOpen() ? m_prompter : nullptr);
          });
  applyMode(false);
}

QFont RecordingBarWindow::tooltipFont() const {
  QFont font = this->font();
  font.setPixelSize(11);
  font.setWeight(QFont::Medium);
  return font;
}

QRect RecordingBarWindow::tooltipRect() const {
  const auto &visible = m_tooltip->visible();
  if (!visible) return {};
  const QSize text = QFontMetrics(tooltipFont()).size(Qt::TextSingleLine, visible->text);
  const QSize pill(text.width() + 18, 24);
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

std::optional<QPoint> RecordingBarWindow::placementOutside(const QRect &barInPanel, const QRectF &recorded,
                                                          const QList<QRect> &visibleFrames) {
  // The tooltip pill stands up to 32 points above the row; the recorded area's
  // outline lies just around it.
  constexpr int kTooltipRoom = 36;
  constexpr int kGap = 12;
  const QRect needed = barInPanel.adjusted(-kGap, -kTooltipRoom, kGap, kGap);
  const QRect area = recorded.toAlignedRect();
  for (const QRect &frame : visibleFrames) {
    // Candidates for the needed rectangle's top-left corner.
    const int centredX =
        std::clamp(area.center().x() - needed.width() / 2, frame.left(), std::max(frame.left(), frame.right() + 1 - needed.width()));
    const QPoint usual = placement(frame).topLeft() + needed.topLeft();
    const QList<QPoint> corners{usual, QPoint(centredX, area.bottom() + 1), QPoint(centredX, area.top() - needed.height())};
    for (const QPoint &corner : corners) {
      const QRect room(corner, needed.size());
      if (frame.contains(room) && !room.intersects(area)) return corner - needed.topLeft();
    }
  }
  return std::nullopt;
}

void RecordingBarWindow::applyMode(bool animated) {
  const bool recording = m_presenter.mode() == RecordingBarPresenter::Mode::recording;
  const QRectF from = m_shownSurface;
  const double fromRadius = m_shownRadius;
  m_session->setVisible(recording);
  m_picker->setVisible(!recording);
  if (recording) m_session->refresh();
  layOutBar();
  // The new row comes in with a fade; the old one leaves at once.
  if (animated) startMorph(from, fromRadius, recording ? static_cast<QWidget *>(m_session) : m_picker);
}

void RecordingBarWindow::startMorph(const QRectF &from, double fromRadius, QWidget *incoming) {
  // A hidden bar changes at once.
  if (from.isEmpty() || !isVisible()) {
    m_morph->stop();
    clearFades();
    return;
  }
  if (incoming) {
    auto *effect = new QGraphicsOpacityEffect(incoming);
    effect->setOpacity(0);
    incoming->setGraphicsEffect(effect);
  }
  m_morphFrom = from;
  m_morphFromRadius = fromRadius;
  m_morph->stop();
  m_morph->start();
  stepMorph(0);
}

void RecordingBarWindow::clearFades() {
  for (QWidget *incoming : {static_cast<QWidget *>(m_session), static_cast<QWidget *>(m_picker),
                            static_cast<QWidget *>(m_prompter)})
    incoming->setGraphicsEffect(nullptr);
}

void RecordingBarWindow::stepMorph(double progress) {
  const auto blend = [progress](double a, double b) { return a + (b - a) * progress; };
  m_shownSurface = QRectF(blend(m_morphFrom.left(), m_targetSurface.left()), blend(m_morphFrom.top(), m_targetSurface.top()),
                          blend(m_morphFrom.width(), m_targetSurface.width()),
                          blend(m_morphFrom.height(), m_targetSurface.height()));
  m_shownRadius = blend(m_morphFromRadius, m_targetRadius);
  for (QWidget *incoming : {static_cast<QWidget *>(m_session), static_cast<QWidget *>(m_picker),
                            static_cast<QWidget *>(m_prompter)})
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(incoming->graphicsEffect())) effect->setOpacity(progress);
  // The window takes clicks wherever the surface stands during the change.
  setMask(mask().united(shaped(QRegion(m_shownSurface.toAlignedRect()), m_shownSurface, m_shownRadius)));
  update();
}

void RecordingBarWindow::layOutBar() {
  m_row->activate();
  const QSize size(m_row->sizeHint().width(), kRowHeight);
  const QRect frame((width() - size.width()) / 2, height() - kSpaceUnderBar - size.height(), size.width(),
                    size.height());
  m_bar->setGeometry(frame);
  m_presenter.setBarFrameInPanel(QRectF(frame));
  // The teleprompter panel stands on the picker row, at least as wide as it.
  const RecordingBarPresenter &presenter = m_presenter;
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
  // The banner: inset 14 on both sides, its top 8 under the bar, 28 below it.
  const bool bannerShown = presenter.mode() == RecordingBarPresenter::Mode::picker &&
                           m_defaults.boolValue(AppWindowSharing::kIncludeInCapturesKey);
  const QRect banner(frame.left() + 14, frame.bottom() + 1 + 28 - RecordingBarBanner::kHeight, frame.width() - 28,
                     RecordingBarBanner::kHeight);
  m_banner->setGeometry(banner);
  m_banner->setVisible(bannerShown);
  m_presenter.setVisibilityBannerFrameInPanel(bannerShown ? QRectF(banner) : QRectF());
  if (bannerShown) region = region.united(banner);
  // Only the bar and its banner take clicks; the rest of the panel lets them through.
  m_targetSurface = QRectF(prompterOpen ? frame.united(m_prompter->geometry()) : frame);
  m_targetRadius = prompterOpen ? 22 : 16;
  if (!m_morph || m_morph->state() != QAbstractAnimation::Running) {
    m_shownSurface = m_targetSurface;
    m_shownRadius = m_targetRadius;
  }
  setMask(shaped(region, m_targetSurface, m_targetRadius).united(shaped(tooltipRect(), QRectF(tooltipRect()), 8)));
  update();
}

QRegion RecordingBarWindow::shaped(const QRegion &region, const QRectF &surface, double radius) const {
  // With a compositor the surface's soft edge is painted; without one every
  // transparent pixel of the window shows black, so the mask rounds it.
  if (m_composited || surface.isEmpty()) return region;
  QPainterPath rounded;
  rounded.addRoundedRect(surface, radius, radius);
  return region.subtracted(QRegion(surface.toAlignedRect()))
      .united(QRegion(rounded.toFillPolygon().toPolygon(), Qt::WindingFill));
}

void RecordingBarWindow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layOutBar();
}

void RecordingBarWindow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  recordingbar::paintBarSurface(p, recordingbar::barRoundedShape(m_shownSurface, m_shownRadius), this);
  if (const QRect pill = tooltipRect(); !pill.isEmpty()) {
    recordingbar::paintBarSurface(p, recordingbar::barRoundedShape(QRectF(pill), 8), this);
    p.setFont(tooltipFont());
    p.setPen(BarMetrics::activeTint().resolve(this));
    p.drawText(pill, Qt::AlignCenter, m_tooltip->visible()->text);
  }
}

void RecordingBarWindow::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    m_presenter.cancelOperation();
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
  // On every desktop, set before the window is mapped (the stay-on-top hint
  // asks for _NET_WM_STATE_ABOVE).
  WindowHints::showOnAllDesktops(quint32(winId()));
}

RecordingBarWindowOwner::RecordingBarWindowOwner(ScreenRecordingManager &recorder, RecordingSourceCatalog &catalog,
                                                 CameraRecordingManager &camera, RecordingDesktop &desktop,
                                                 RecordingStartCountdown &startCountdown, RecordingTargeting &targeting,
                                                 RecordingSourceTargetPresenter &target, RecordingStarter &starter,
                                                 CaptureCountdownPresenter &countdown, RecordingAlerts &alerts,
                                                 UserDefaults &defaults)
    : m_presenter(recorder, catalog, camera, desktop, startCountdown, targeting, *this, defaults),
      m_context{recorder, catalog, m_presenter, target, starter, countdown, camera, alerts, defaults} {}

// The bar acts on the presenter: it goes first.
RecordingBarWindowOwner::~RecordingBarWindowOwner() { delete m_window.data(); }

RecordingBarWindow &RecordingBarWindowOwner::ensureWindow() {
  if (!m_window) {
    m_window = new RecordingBarWindow(m_context);
    AppWindowSharing::markOwnWindow(m_window);
  }
  return *m_window;
}

bool RecordingBarWindowOwner::isVisible() const { return m_window && m_window->isVisible(); }

void RecordingBarWindowOwner::place(std::optional<quint32> displayID) {
  RecordingBarWindow &bar = ensureWindow();
  QScreen *screen = ActiveDisplayResolver::screen(displayID);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  bar.setGeometry(RecordingBarWindow::placement(visible));
}

bool RecordingBarWindowOwner::standsOn(std::optional<quint32> displayID) const {
  QScreen *screen = ActiveDisplayResolver::screen(displayID);
  return !screen || !m_window || screen->geometry().intersects(m_window->frameGeometry());
}

bool RecordingBarWindowOwner::placeOutside(const QRectF &recordedArea) {
  RecordingBarWindow &bar = ensureWindow();
  const QRect barInPanel = m_presenter.barFrameInPanel().toAlignedRect();
  // The screen of the recorded area first; the area comes in root pixels.
  QList<QScreen *> screens = QGuiApplication::screens();
  std::stable_partition(screens.begin(), screens.end(), [&](QScreen *screen) {
    return screen->geometry().contains((recordedArea.center() / std::max(1.0, screen->devicePixelRatio())).toPoint());
  });
  QList<QRect> frames;
  for (QScreen *screen : screens) frames << screen->availableGeometry();
  const double scale = screens.isEmpty() ? 1.0 : std::max(1.0, screens.first()->devicePixelRatio());
  const QRectF logical(recordedArea.topLeft() / scale, recordedArea.size() / scale);
  const std::optional<QPoint> origin = RecordingBarWindow::placementOutside(barInPanel, logical, frames);
  if (!origin) return false;
  bar.setGeometry(QRect(*origin, RecordingBarWindow::kPanelSize));
  return true;
}

void RecordingBarWindowOwner::present() {
  RecordingBarWindow &bar = ensureWindow();
  bar.show();
  bar.raise();
  bar.activateWindow();
}

void RecordingBarWindowOwner::orderOut() {
  if (m_window) m_window->hide();
}
