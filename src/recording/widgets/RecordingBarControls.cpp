// The bar's two rows: the running recording's controls and the picker, and the banner above them.
#include "RecordingBarParts.h"

RecordingSessionControls::RecordingSessionControls(ScreenRecordingManager &recorder, QWidget *parent)
    : QWidget(parent), m_recorder(recorder) {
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
  row->addWidget(elapsed);
  row->addWidget(recordingbar::barDivider(this));
  pauseResume = new RecordingBarButton(QStringLiteral("pauseResume"), RecordingBarButton::Symbol::pause, BarMetrics::activeTint(), this);
  restart = new RecordingBarButton(QStringLiteral("restart"), RecordingBarButton::Symbol::restart, BarMetrics::activeTint(), this);
  stop = new RecordingBarButton(QStringLiteral("stop"), RecordingBarButton::Symbol::stop, BarMetrics::recordTint(), this);
  discard = new RecordingBarButton(QStringLiteral("discard"), RecordingBarButton::Symbol::trash, BarMetrics::activeTint(), this);
  restart->setTitle(recordingbar::barTr("Start over"));
  restart->setAccessibleName(recordingbar::barTr("Restart - discard what's recorded and start again"));
  stop->setTitle(recordingbar::barTr("Stop and save"));
  stop->setAccessibleName(recordingbar::barTr("Stop and save the recording"));
  discard->setTitle(recordingbar::barTr("Discard recording"));
  discard->setAccessibleName(recordingbar::barTr("Discard - delete this recording without saving"));
  for (auto *button : {pauseResume, restart, stop, discard}) row->addWidget(button);

  ScreenRecordingManager &manager = m_recorder;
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
  const ScreenRecordingManager &manager = m_recorder;
  const ScreenRecordingState state = manager.state();
  m_paused = state == ScreenRecordingState::paused;
  const bool settling = state == ScreenRecordingState::starting || state == ScreenRecordingState::finishing;
  const QString time = manager.formattedElapsedTime();
  elapsed->setText(time);
  elapsed->setAccessibleName(m_paused ? QString(recordingbar::barTr("Recording paused at ") + time)
                                      : QString(recordingbar::barTr("Recording, ") + time + recordingbar::barTr(" elapsed")));
  pauseResume->setSymbol(m_paused ? RecordingBarButton::Symbol::play : RecordingBarButton::Symbol::pause);
  pauseResume->setTitle(m_paused ? recordingbar::barTr("Resume recording") : recordingbar::barTr("Pause recording"));
  pauseResume->setEnabled(!settling);
  restart->setEnabled(!settling);
  stop->setEnabled(!settling);
  discard->setEnabled(state != ScreenRecordingState::starting);
  update();
}

void RecordingSessionControls::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The time follows the appearance as the symbols do.
  if (const QColor ink = BarMetrics::activeTint().resolve(this); elapsed->palette().color(QPalette::WindowText) != ink) {
    QPalette palette = elapsed->palette();
    palette.setColor(QPalette::WindowText, ink);
    elapsed->setPalette(palette);
  }
  QColor dot = BarMetrics::recordTint().resolve(this);
  dot.setAlphaF(m_paused ? 0.35f : 1.0f);
  p.setPen(Qt::NoPen);
  p.setBrush(dot);
  p.drawEllipse(QRectF(8, elapsed->geometry().center().y() - 4 + 0.5, 8, 8));
}

RecordingPickerControls::RecordingPickerControls(const RecordingBarContext &context, QWidget *parent)
    : QWidget(parent), m_context(context) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  const auto button = [this](const char *id, RecordingBarButton::Symbol symbol) {
    return new RecordingBarButton(QString::fromLatin1(id), symbol, BarMetrics::activeTint(), this);
  };
  using Symbol = RecordingBarButton::Symbol;
  display = button("display", Symbol::display);
  window = button("window", Symbol::window);
  area = button("area", Symbol::area);
  camera = button("camera", Symbol::cameraOff);
  microphone = button("microphone", Symbol::microphoneOff);
  systemAudio = button("systemAudio", Symbol::speakerOff);
  teleprompter = button("teleprompter", Symbol::teleprompter);
  timer = button("timer", Symbol::timer);
  close = button("close", Symbol::close);
  display->setTitle(recordingbar::barTr("Point at a screen to record"));
  display->setAccessibleName(recordingbar::barTr("Display - point at the screen to record, then click it"));
  window->setTitle(recordingbar::barTr("Point at a window to record"));
  window->setAccessibleName(recordingbar::barTr("Window - point at the window to record, then click it"));
  area->setTitle(recordingbar::barTr("Drag to select a region"));
  area->setAccessibleName(recordingbar::barTr("Area - drag to select the region to record"));
  close->setTitle(recordingbar::barTr("Close"));
  close->setAccessibleName(recordingbar::barTr("Close the recorder - Esc"));
  for (auto *item : {display, window, area}) row->addWidget(item);
  row->addWidget(recordingbar::barDivider(this));
  for (auto *item : {camera, microphone, systemAudio, teleprompter, timer, close}) row->addWidget(item);

  connect(teleprompter, &QAbstractButton::clicked, &m_context.presenter, &RecordingBarPresenter::toggleTeleprompter);
  connect(systemAudio, &QAbstractButton::clicked, this,
          [&defaults = m_context.defaults] {
            RecordingPickerInputs::setSystemAudio(defaults, !RecordingPickerInputs::systemAudio(defaults));
          });
  connect(camera, &QAbstractButton::clicked, this, [this] { popUp(makeCameraMenu(), camera); });
  connect(microphone, &QAbstractButton::clicked, this, [this] { popUp(makeMicrophoneMenu(), microphone); });
  connect(timer, &QAbstractButton::clicked, this, [this] { popUp(makeTimerMenu(), timer); });
  connect(&m_context.defaults, &UserDefaults::valueChanged, this, &RecordingPickerControls::refreshInputs);
  m_cameras = RecordingDeviceCatalog::cameras();
  refreshInputs();

  RecordingSourceTargetPresenter &target = m_context.target;
  using TargetMode = RecordingSourceTargetPresenter::Mode;
  connect(display, &QAbstractButton::clicked, this, [this, &target] {
    const RecordingSourceCatalog &catalog = m_context.catalog;
    if (catalog.isLoading()) return;
    if (catalog.errorMessage() || catalog.displays().isEmpty()) {
      popUp(makeSourcesFailureMenu(), display);
      return;
    }
    if (target.mode() == TargetMode::display)
      target.cancel();
    else
      target.begin(TargetMode::display);
  });
  connect(window, &QAbstractButton::clicked, this, [&target] {
    if (target.mode() == TargetMode::window)
      target.cancel();
    else
      target.begin(TargetMode::window);
  });
  window->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(window, &QWidget::customContextMenuRequested, this, &RecordingPickerControls::showWindowMenu);
  connect(area, &QAbstractButton::clicked, this, &RecordingPickerControls::startAreaRecording);
  connect(close, &QAbstractButton::clicked, this, [this] {
    m_context.presenter.hide();
    m_context.camera.stopPreview();
  });
  connect(&target, &RecordingSourceTargetPresenter::modeChanged, this, &RecordingPickerControls::refreshSources);
  const RecordingSourceCatalog &catalog = m_context.catalog;
  for (auto signal : {&RecordingSourceCatalog::loadingChanged, &RecordingSourceCatalog::displaysChanged,
                      &RecordingSourceCatalog::errorMessageChanged})
    connect(&catalog, signal, this, &RecordingPickerControls::refreshSources);
  connect(&m_context.countdown, &CaptureCountdownPresenter::isRunningChanged, this,
          &RecordingPickerControls::refreshSources);
  refreshSources();
}

void RecordingPickerControls::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  m_cameras = RecordingDeviceCatalog::cameras();
  refreshInputs();
  m_context.catalog.refresh();
}

void RecordingPickerControls::refreshInputs() {
  using Symbol = RecordingBarButton::Symbol;
  const DynamicColor &inactive = BarMetrics::inactiveTint();
  const QString cameraID = RecordingPickerInputs::cameraID(m_context.defaults);
  const auto cameraTexts = RecordingPickerInputs::cameraTexts(cameraID, m_cameras);
  camera->setSymbol(cameraID.isEmpty() ? Symbol::cameraOff : Symbol::camera);
  camera->setTint(cameraID.isEmpty() ? inactive : BarMetrics::activeTint());
  camera->setTitle(cameraTexts.tooltip);
  camera->setAccessibleName(cameraTexts.accessibility);

  const QString microphoneID = RecordingPickerInputs::microphoneID(m_context.defaults);
  const auto microphoneTexts = RecordingPickerInputs::microphoneTexts(microphoneID);
  microphone->setSymbol(microphoneID.isEmpty() ? Symbol::microphoneOff : Symbol::microphone);
  microphone->setTint(microphoneID.isEmpty() ? inactive : BarMetrics::activeTint());
  microphone->setTitle(microphoneTexts.tooltip);
  microphone->setAccessibleName(microphoneTexts.accessibility);

  const bool audioOn = RecordingPickerInputs::systemAudio(m_context.defaults);
  systemAudio->setSymbol(audioOn ? Symbol::speaker : Symbol::speakerOff);
  systemAudio->setTint(audioOn ? BarMetrics::activeTint() : inactive);
  systemAudio->setTitle(audioOn ? recordingbar::barTr("System audio on") : recordingbar::barTr("System audio off"));
  systemAudio->setAccessibleName(audioOn ? recordingbar::barTr("System audio on - click to stop capturing what you hear")
                                         : recordingbar::barTr("System audio off - click to capture what you hear"));

  const bool prompterOn = RecordingPickerInputs::teleprompterEnabled(m_context.defaults);
  teleprompter->setTint(prompterOn ? BarMetrics::activeTint() : inactive);
  teleprompter->setTitle(prompterOn ? recordingbar::barTr("Teleprompter on") : recordingbar::barTr("Teleprompter off"));
  teleprompter->setAccessibleName(prompterOn ? recordingbar::barTr("Teleprompter on - click to edit the script")
                                             : recordingbar::barTr("Teleprompter off - click to write a script"));

  const int delay = RecordingPickerInputs::startDelaySeconds(m_context.defaults);
  const auto timerTexts = RecordingPickerInputs::timerTexts(delay);
  timer->setTint(delay != 0 ? BarMetrics::activeTint() : inactive);
  timer->setTitle(timerTexts.tooltip);
  timer->setAccessibleName(timerTexts.accessibility);
}

QMenu *RecordingPickerControls::makeCameraMenu() {
  // No hot-plug notice reaches us here, so the list is read as the menu opens.
  m_cameras = RecordingDeviceCatalog::cameras();
  refreshInputs();
  auto *menu = new QMenu(this);
  const QString chosen = RecordingPickerInputs::cameraID(m_context.defaults);
  CameraRecordingManager &camera = m_context.camera;
  RecordingAlerts &alerts = m_context.alerts;
  UserDefaults &defaults = m_context.defaults;
  auto *off = menu->addAction(recordingbar::barTr("Off"), [&camera, &defaults] {
    RecordingPickerInputs::clearCamera(defaults);
    camera.stopPreview();
  });
  off->setCheckable(true);
  off->setChecked(chosen.isEmpty());
  menu->addSeparator();
  if (m_cameras.isEmpty()) menu->addAction(recordingbar::barTr("No cameras available"))->setEnabled(false);
  for (const CameraDeviceInfo &device : std::as_const(m_cameras)) {
    const QString id = device.uniqueID;
    auto *item = menu->addAction(device.name, [id, &camera, &alerts, &defaults] {
      if (!RecordingPickerInputs::selectCamera(defaults, alerts, id)) return;
      const auto display = ActiveDisplayResolver::displayID(
          ActiveDisplayResolver::activeScreen(ActiveDisplayResolver::Preference::frontmostWindow));
      camera.startPreview(id, display, {});
    });
    item->setCheckable(true);
    item->setChecked(chosen == id);
  }
  return menu;
}

QMenu *RecordingPickerControls::makeMicrophoneMenu() {
  auto *menu = new QMenu(this);
  const QString chosen = RecordingPickerInputs::microphoneID(m_context.defaults);
  RecordingAlerts &alerts = m_context.alerts;
  UserDefaults &defaults = m_context.defaults;
  auto *off = menu->addAction(recordingbar::barTr("Off"), [&defaults] { RecordingPickerInputs::clearMicrophone(defaults); });
  off->setCheckable(true);
  off->setChecked(chosen.isEmpty());
  menu->addSeparator();
  // Listed afresh each time: sound servers gain and lose sources at any moment.
  for (const AudioSourceInfo &source : RecordingDeviceCatalog::microphones()) {
    const QString id = source.name;
    auto *item = menu->addAction(source.description.isEmpty() ? source.name : source.description, [id, &alerts, &defaults] {
      RecordingPickerInputs::selectMicrophone(defaults, alerts, id);
    });
    item->setCheckable(true);
    item->setChecked(chosen == id);
  }
  return menu;
}

QMenu *RecordingPickerControls::makeTimerMenu() {
  auto *menu = new QMenu(this);
  UserDefaults &defaults = m_context.defaults;
  const int chosen = RecordingPickerInputs::startDelaySeconds(defaults);
  for (const int seconds : RecordingPickerInputs::kTimerOptions) {
    auto *item = menu->addAction(RecordingPickerInputs::timerLabel(seconds), [seconds, &defaults] {
      RecordingPickerInputs::setStartDelaySeconds(defaults, seconds);
    });
    item->setCheckable(true);
    item->setChecked(chosen == seconds);
  }
  return menu;
}

void RecordingPickerControls::popUp(QMenu *menu, RecordingBarButton *button) {
  menu->setAttribute(Qt::WA_DeleteOnClose);
  AppWindowSharing::markOwnWindow(menu);
  menu->popup(button->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height() + 8));
}

QMenu *RecordingPickerControls::makeSourcesFailureMenu() {
  auto *menu = new QMenu(this);
  RecordingSourceCatalog &catalog = m_context.catalog;
  menu->addAction(catalog.errorMessage().value_or(recordingbar::barTr("No screens are available.")))->setEnabled(false);
  menu->addAction(recordingbar::barTr("Retry"), this, [&catalog] { catalog.refresh(); });
  // Any X client may read the screen, so there is no permission to open.
  return menu;
}

void RecordingPickerControls::refreshSources() {
  const RecordingSourceCatalog &catalog = m_context.catalog;
  const auto &mode = m_context.target.mode();
  const bool counting = m_context.countdown.isRunning();
  using Symbol = RecordingBarButton::Symbol;
  if (catalog.isLoading()) {
    display->setSymbol(Symbol::progress);
    display->setTitle(recordingbar::barTr("Finding screens and windows…"));
    display->setAccessibleName(recordingbar::barTr("Finding screens and windows"));
  } else if (catalog.errorMessage() || catalog.displays().isEmpty()) {
    display->setSymbol(Symbol::warning);
    display->setTitle(recordingbar::barTr("Recording sources unavailable - click to retry"));
    display->setAccessibleName(recordingbar::barTr("Recording sources unavailable - retry or open permissions"));
  } else {
    display->setSymbol(Symbol::display);
    display->setTitle(recordingbar::barTr("Point at a screen to record"));
    display->setAccessibleName(recordingbar::barTr("Display - point at the screen to record, then click it"));
  }
  display->setSelected(mode == RecordingSourceTargetPresenter::Mode::display);
  window->setSelected(mode == RecordingSourceTargetPresenter::Mode::window);
  display->setEnabled(!counting);
  window->setEnabled(!counting && !catalog.isLoading());
  area->setEnabled(!catalog.isLoading() && !catalog.displays().isEmpty() && !counting);
}

void RecordingPickerControls::startAreaRecording() {
  const auto &displays = m_context.catalog.displays();
  if (displays.isEmpty()) return;
  const auto active = ActiveDisplayResolver::displayID(
      ActiveDisplayResolver::activeScreen(ActiveDisplayResolver::Preference::frontmostWindow));
  quint32 chosen = displays.first().id;
  for (const auto &entry : displays)
    if (active && entry.id == *active) chosen = entry.id;
  m_context.target.cancel();
  m_context.presenter.hide();
  m_context.starter.recordArea(chosen);
}

void RecordingPickerControls::showWindowMenu() {
  auto *menu = new QMenu(this);
  const RecordingSourceCatalog &catalog = m_context.catalog;
  if (catalog.errorMessage())
    menu->addAction(recordingbar::barTr("Could not load windows: ") + *catalog.errorMessage())->setEnabled(false);
  else if (catalog.windows().isEmpty())
    menu->addAction(recordingbar::barTr("No app windows found"))->setEnabled(false);
  for (const WindowList::Window &entry : catalog.windows()) {
    const quint32 id = entry.id;
    menu->addAction(RecordingSourceCatalog::windowTitle(entry), [this, id] {
      m_context.target.cancel();
      // The window may have closed while the menu was open.
      const auto open = WindowList::onScreenWindows();
      if (std::none_of(open.cbegin(), open.cend(), [id](const WindowList::Window &w) { return w.id == id; })) return;
      m_context.presenter.closeTeleprompter();
      m_context.starter.recordWindow(id);
    });
  }
  popUp(menu, window);
}

namespace {

QFont barBannerFont(const QWidget *widget) {
  QFont font = widget->font();
  font.setPixelSize(11);
  font.setWeight(QFont::Medium);
  return font;
}

}  // namespace

RecordingBarBanner::RecordingBarBanner(UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_defaults(defaults) {
  setFixedHeight(kHeight);
  auto *row = new QHBoxLayout(this);
  // Room for the warning symbol and the text, which are painted.
  row->setContentsMargins(12, 8, 12, 0);
  row->addStretch(1);
  m_toggle = new InspectorToggle(recordingbar::barTr("Include Glimmora windows in captures"),
                                 m_defaults.boolValue(AppWindowSharing::kIncludeInCapturesKey),
                                 InspectorToggle::Size::regular, this);
  m_toggle->setAccessibleDescription(recordingbar::barTr("Turn off to hide Glimmora windows from screenshots and recordings"));
  row->addWidget(m_toggle);
  connect(m_toggle, &InspectorToggle::flipped, this,
          [this](bool on) { m_defaults.setBool(AppWindowSharing::kIncludeInCapturesKey, on); });
}

void RecordingBarBanner::refresh() { m_toggle->setOn(m_defaults.boolValue(AppWindowSharing::kIncludeInCapturesKey)); }

void RecordingBarBanner::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Square top corners: the top lies under the bar, which the window paints below us.
  p.setClipRect(QRect(0, 8, width(), height() - 8));
  const QRectF frame = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
  const double radius = 12;
  QPainterPath shape;
  shape.moveTo(frame.topLeft());
  shape.lineTo(frame.topRight());
  shape.lineTo(frame.right(), frame.bottom() - radius);
  shape.arcTo(QRectF(frame.right() - 2 * radius, frame.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
  shape.lineTo(frame.left() + radius, frame.bottom());
  shape.arcTo(QRectF(frame.left(), frame.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
  shape.closeSubpath();
  recordingbar::paintBarSurface(p, shape, this);
  const QRectF content(12, 8, m_toggle->x() - 20, height() - 8);
  const double symbol = SymbolImage::boxSide(11);
  SymbolImage::paint(p, QStringLiteral("exclamationmark.triangle.fill"),
                     QPointF(content.left() + symbol / 2, content.center().y()), 11, Palette::warning().resolve(this),
                     QFont::Medium);
  p.setFont(barBannerFont(this));
  p.setPen(BarMetrics::activeTint().resolve(this));
  p.drawText(content.adjusted(symbol + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             recordingbar::barTr("Glimmora windows will be captured"));
}
