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

namespace {


QString barTr(const char *text) { return QCoreApplication::translate("RecordingBar", text); }

// The bar's glass in a shape, edged inside with a hairline.
void paintBarSurface(QPainter &p, const QPainterPath &shape, const QWidget *widget) {
  GlassSurface::paintBackground(p, shape, GlimmoraGlass{}, widget);
  p.setPen(QPen(BarMetrics::edge().resolve(widget), 0.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
}

QPainterPath barRoundedShape(const QRectF &frame, double radius) {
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

}  // namespace

RecordingBarButton::RecordingBarButton(QString id, Symbol symbol, DynamicColor tint, QWidget *parent)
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

void RecordingBarButton::setSelected(bool selected) {
  if (selected == m_selected) return;
  m_selected = selected;
  update();
}

void RecordingBarButton::setTint(const DynamicColor &tint) {
  if (tint == m_tint) return;
  m_tint = tint;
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
  if ((m_hovered && isEnabled()) || m_selected) {
    p.setPen(Qt::NoPen);
    p.setBrush(BarMetrics::hoverFill().resolve(this));
    p.drawEllipse(QRectF(rect()).center(), 16, 16);
  }
  QColor ink = m_tint.resolve(this);
  if (!isEnabled()) ink.setAlphaF(ink.alphaF() * 0.3f);
  // A pressed control dims its symbol.
  if (isDown()) ink.setAlphaF(ink.alphaF() * 0.55f);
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
    case Symbol::camera:
    case Symbol::cameraOff: {
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 6, 13, 12), 2.5, 2.5);
      const QPointF lens[] = {{c.x() + 5, c.y() - 1.5}, {c.x() + 10, c.y() - 5}, {c.x() + 10, c.y() + 5},
                              {c.x() + 5, c.y() + 1.5}};
      p.drawPolygon(lens, 4);
      break;
    }
    case Symbol::microphone:
    case Symbol::microphoneOff:
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 3.5, c.y() - 10, 7, 13), 3.5, 3.5);
      p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(c.x() - 6.5, c.y() - 6, 13, 12), 200 * 16, 140 * 16);
      p.drawLine(QPointF(c.x(), c.y() + 6), QPointF(c.x(), c.y() + 9));
      break;
    case Symbol::speaker:
    case Symbol::speakerOff: {
      p.setPen(Qt::NoPen);
      const QPointF body[] = {{c.x() - 9, c.y() - 3}, {c.x() - 5, c.y() - 3}, {c.x(), c.y() - 8},
                              {c.x(), c.y() + 8}, {c.x() - 5, c.y() + 3}, {c.x() - 9, c.y() + 3}};
      p.drawPolygon(body, 6);
      if (m_symbol == Symbol::speaker) {
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - 4, c.y() - 4, 8, 8), -50 * 16, 100 * 16);
        p.drawArc(QRectF(c.x() - 8, c.y() - 8, 16, 16), -50 * 16, 100 * 16);
      }
      break;
    }
    case Symbol::progress: {
      // A turning arc; the button repaints itself while it shows one.
      p.setBrush(Qt::NoBrush);
      const int start = int((QDateTime::currentMSecsSinceEpoch() % 1000) * 360 / 1000);
      p.drawArc(QRectF(c.x() - 7, c.y() - 7, 14, 14), -start * 16, 270 * 16);
      QTimer::singleShot(40, this, qOverload<>(&QWidget::update));
      break;
    }
    case Symbol::warning: {
      p.setBrush(Qt::NoBrush);
      const QPointF triangle[] = {{c.x(), c.y() - 8}, {c.x() + 9, c.y() + 7}, {c.x() - 9, c.y() + 7}};
      p.drawPolygon(triangle, 3);
      p.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 2));
      p.drawPoint(QPointF(c.x(), c.y() + 4.5));
      break;
    }
    case Symbol::timer:
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(c.x(), c.y() + 1), 8, 8);
      p.drawLine(QPointF(c.x(), c.y() + 1), QPointF(c.x(), c.y() - 4));
      p.drawLine(QPointF(c.x() - 2.5, c.y() - 9.5), QPointF(c.x() + 2.5, c.y() - 9.5));
      break;
  }
  // The off forms are struck through.
  if (m_symbol == Symbol::cameraOff || m_symbol == Symbol::microphoneOff || m_symbol == Symbol::speakerOff) {
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - 9, c.y() - 9), QPointF(c.x() + 9, c.y() + 9));
  }
}

namespace {

QWidget *barDivider(QWidget *parent) { return new BarDivider(parent); }

}  // namespace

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
  row->addWidget(barDivider(this));
  pauseResume = new RecordingBarButton(QStringLiteral("pauseResume"), RecordingBarButton::Symbol::pause, BarMetrics::activeTint(), this);
  restart = new RecordingBarButton(QStringLiteral("restart"), RecordingBarButton::Symbol::restart, BarMetrics::activeTint(), this);
  stop = new RecordingBarButton(QStringLiteral("stop"), RecordingBarButton::Symbol::stop, BarMetrics::recordTint(), this);
  discard = new RecordingBarButton(QStringLiteral("discard"), RecordingBarButton::Symbol::trash, BarMetrics::activeTint(), this);
  restart->setTitle(barTr("Start over"));
  restart->setAccessibleName(barTr("Restart - discard what's recorded and start again"));
  stop->setTitle(barTr("Stop and save"));
  stop->setAccessibleName(barTr("Stop and save the recording"));
  discard->setTitle(barTr("Discard recording"));
  discard->setAccessibleName(barTr("Discard - delete this recording without saving"));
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
  display->setTitle(barTr("Point at a screen to record"));
  display->setAccessibleName(barTr("Display - point at the screen to record, then click it"));
  window->setTitle(barTr("Point at a window to record"));
  window->setAccessibleName(barTr("Window - point at the window to record, then click it"));
  area->setTitle(barTr("Drag to select a region"));
  area->setAccessibleName(barTr("Area - drag to select the region to record"));
  close->setTitle(barTr("Close"));
  close->setAccessibleName(barTr("Close the recorder - Esc"));
  for (auto *item : {display, window, area}) row->addWidget(item);
  row->addWidget(barDivider(this));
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
  systemAudio->setTitle(audioOn ? barTr("System audio on") : barTr("System audio off"));
  systemAudio->setAccessibleName(audioOn ? barTr("System audio on - click to stop capturing what you hear")
                                         : barTr("System audio off - click to capture what you hear"));

  const bool prompterOn = RecordingPickerInputs::teleprompterEnabled(m_context.defaults);
  teleprompter->setTint(prompterOn ? BarMetrics::activeTint() : inactive);
  teleprompter->setTitle(prompterOn ? barTr("Teleprompter on") : barTr("Teleprompter off"));
  teleprompter->setAccessibleName(prompterOn ? barTr("Teleprompter on - click to edit the script")
                                             : barTr("Teleprompter off - click to write a script"));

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
  UserDefaults &defaults = m_context.defaults;
  auto *off = menu->addAction(barTr("Off"), [&camera, &defaults] {
    RecordingPickerInputs::clearCamera(defaults);
    camera.stopPreview();
  });
  off->setCheckable(true);
  off->setChecked(chosen.isEmpty());
  menu->addSeparator();
  if (m_cameras.isEmpty()) menu->addAction(barTr("No cameras available"))->setEnabled(false);
  for (const CameraDeviceInfo &device : std::as_const(m_cameras)) {
    const QString id = device.uniqueID;
    auto *item = menu->addAction(device.name, [id, &camera, &defaults] {
      if (!RecordingPickerInputs::selectCamera(defaults, id)) return;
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
  UserDefaults &defaults = m_context.defaults;
  auto *off = menu->addAction(barTr("Off"), [&defaults] { RecordingPickerInputs::clearMicrophone(defaults); });
  off->setCheckable(true);
  off->setChecked(chosen.isEmpty());
  menu->addSeparator();
  // Listed afresh each time: sound servers gain and lose sources at any moment.
  for (const AudioSourceInfo &source : RecordingDeviceCatalog::microphones()) {
    const QString id = source.name;
    auto *item = menu->addAction(source.description.isEmpty() ? source.name : source.description,
                                 [id, &defaults] { RecordingPickerInputs::selectMicrophone(defaults, id); });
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
  menu->addAction(catalog.errorMessage().value_or(barTr("No screens are available.")))->setEnabled(false);
  menu->addAction(barTr("Retry"), this, [&catalog] { catalog.refresh(); });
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
    display->setTitle(barTr("Finding screens and windows…"));
    display->setAccessibleName(barTr("Finding screens and windows"));
  } else if (catalog.errorMessage() || catalog.displays().isEmpty()) {
    display->setSymbol(Symbol::warning);
    display->setTitle(barTr("Recording sources unavailable - click to retry"));
    display->setAccessibleName(barTr("Recording sources unavailable - retry or open permissions"));
  } else {
    display->setSymbol(Symbol::display);
    display->setTitle(barTr("Point at a screen to record"));
    display->setAccessibleName(barTr("Display - point at the screen to record, then click it"));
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
    menu->addAction(barTr("Could not load windows: ") + *catalog.errorMessage())->setEnabled(false);
  else if (catalog.windows().isEmpty())
    menu->addAction(barTr("No app windows found"))->setEnabled(false);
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
  m_toggle = new InspectorToggle(barTr("Include Glimmora windows in captures"),
                                 m_defaults.boolValue(AppWindowSharing::kIncludeInCapturesKey),
                                 InspectorToggle::Size::regular, this);
  m_toggle->setAccessibleDescription(barTr("Turn off to hide Glimmora windows from screenshots and recordings"));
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
  paintBarSurface(p, shape, this);
  const QRectF content(12, 8, m_toggle->x() - 20, height() - 8);
  const double symbol = SymbolImage::boxSide(11);
  SymbolImage::paint(p, QStringLiteral("exclamationmark.triangle.fill"),
                     QPointF(content.left() + symbol / 2, content.center().y()), 11, Palette::warning().resolve(this),
                     QFont::Medium);
  p.setFont(barBannerFont(this));
  p.setPen(BarMetrics::activeTint().resolve(this));
  p.drawText(content.adjusted(symbol + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             barTr("Glimmora windows will be captured"));
}

RecordingBarWindow::RecordingBarWindow(const RecordingBarContext &context, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_presenter(context.presenter),
      m_defaults(context.defaults), m_composited(Compositor::isRunning()) {
  setAttribute(Qt::WA_TranslucentBackground);
  AppearanceScope::repaintOnChange(this);
  setWindowTitle(barTr("Recording Bar"));
  resize(kPanelSize);
  m_tooltip = new BarTooltipModel({}, this);
  connect(m_tooltip, &BarTooltipModel::visibleChanged, this, &RecordingBarWindow::layOutBar);
  // Made before the bar, so that its top lies under the bar.
  m_banner = new RecordingBarBanner(m_defaults, this);
  m_bar = new QWidget(this);
  m_row = new QHBoxLayout(m_bar);
  m_row->setContentsMargins(2, 6, 6, 6);
  m_row->setSpacing(0);
  m_row->addWidget(new BarDragHandle(m_bar));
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
  paintBarSurface(p, barRoundedShape(m_shownSurface, m_shownRadius), this);
  if (const QRect pill = tooltipRect(); !pill.isEmpty()) {
    paintBarSurface(p, barRoundedShape(QRectF(pill), 8), this);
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
                                                 CaptureCountdownPresenter &countdown, UserDefaults &defaults)
    : m_presenter(recorder, catalog, camera, desktop, startCountdown, targeting, *this, defaults),
      m_context{recorder, catalog, m_presenter, target, starter, countdown, camera, defaults} {}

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
