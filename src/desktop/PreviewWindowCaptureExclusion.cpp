#include "PreviewWindowCaptureExclusion.h"

#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWindow>

#include <algorithm>

namespace {

// QWindow and QWidget both expose their visibility under this property name;
// going through it keeps this layer free of the widget library.
const char *const kVisible = "visible";

bool isVisible(const QObject *window) { return window->property(kVisible).toBool(); }

// A dialog waits for the user's answer: hiding it would end it (or, for one
// running its own loop, answer it) behind the user's back.
bool isDialog(const QObject *window) {
  // Widgets name their modality "windowModality", windows "modality".
  return window->inherits("QDialog") ||
         window->property("windowModality").value<Qt::WindowModality>() != Qt::NonModal ||
         window->property("modality").value<Qt::WindowModality>() != Qt::NonModal;
}

std::optional<LeftWindow> describeQWindow(const QObject *object) {
  const auto *window = qobject_cast<const QWindow *>(object);
  if (!window || !window->handle()) return std::nullopt;
  const qreal ratio = window->devicePixelRatio();
  const QRect frame = window->frameGeometry();
  return LeftWindow{quint32(window->winId()),
                    QRect(QPoint(qRound(frame.x() * ratio), qRound(frame.y() * ratio)),
                          QSize(qRound(frame.width() * ratio), qRound(frame.height() * ratio)))};
}

}  // namespace

PreviewWindowCaptureExclusion::HiddenWindows &
PreviewWindowCaptureExclusion::HiddenWindows::operator=(HiddenWindows &&other) noexcept {
  if (this != &other) {
    restore();
    m_windows = std::exchange(other.m_windows, {});
    m_left = std::exchange(other.m_left, std::nullopt);
    m_kept = std::exchange(other.m_kept, {});
    m_capture = std::exchange(other.m_capture, nullptr);
    m_captureNumber = other.m_captureNumber;
  }
  return *this;
}

void PreviewWindowCaptureExclusion::HiddenWindows::restore() {
  const QList<QPointer<QObject>> shown = std::exchange(m_windows, {});
  const QPointer<PreviewWindowCaptureExclusion> capture = std::exchange(m_capture, nullptr);
  // Ended first: a window shown again while another capture runs is kept off the screen by that one.
  const bool last = capture && capture->endCapture(m_captureNumber);
  for (const QPointer<QObject> &window : shown) {
    if (window) window->setProperty(kVisible, true);
  }
  // What waited for the capture shows after the windows it hid, and above them.
  if (last) {
    capture->bringBackHeldWindows();
    Q_EMIT capture->captureEnded();
  }
  // A window shown again comes up on top; the dialogs that waited above it go back there.
  if (shown.isEmpty()) return;
  for (const QPointer<QObject> &dialog : std::exchange(m_kept, {}))
    if (dialog && isVisible(dialog)) QMetaObject::invokeMethod(dialog, "raise");
  if (QWindow *modal = QGuiApplication::modalWindow()) {
    modal->raise();
    modal->requestActivate();
  }
}

PreviewWindowCaptureExclusion::PreviewWindowCaptureExclusion(UserDefaults &defaults, QObject *parent)
    : QObject(parent), describeWindow(describeQWindow), m_defaults(defaults) {
  connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
    if (key == AppWindowSharing::kIncludeInCapturesKey) refreshRegisteredWindows();
  });
}

PreviewWindowCaptureExclusion::~PreviewWindowCaptureExclusion() { bringBackHeldWindows(); }

PreviewWindowCaptureExclusion::SharingType PreviewWindowCaptureExclusion::sharingForSetting() const {
  return m_defaults.boolValue(AppWindowSharing::kIncludeInCapturesKey) ? SharingType::readOnly : SharingType::none;
}

PreviewWindowCaptureExclusion::SharingType PreviewWindowCaptureExclusion::sharingFor(const QObject *window) const {
  return AppWindowSharing::isMarkedNeverShared(window) ? SharingType::none : sharingForSetting();
}

void PreviewWindowCaptureExclusion::prune() {
  m_entries.removeIf([](const Entry &entry) { return entry.window.isNull(); });
}

void PreviewWindowCaptureExclusion::registerWindow(QObject *window) {
  if (!window || !(window->isWindowType() || window->isWidgetType())) return;
  prune();
  const SharingType sharing = sharingFor(window);
  const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                  [window](const Entry &entry) { return entry.window == window; });
  if (found != m_entries.end()) {
    found->sharing = sharing;
  } else {
    m_entries.append({window, sharing});
    // Shown again later (by its owner, or by another capture's end).
    window->installEventFilter(this);
  }
  holdBackIfShown(window);
}

bool PreviewWindowCaptureExclusion::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Show) {
    holdBackIfShown(watched);
  } else if (event->type() == QEvent::Hide && m_heldBack.contains(watched)) {
    // Hidden by its owner: it shows normally the next time.
    m_heldBack.removeAll(watched);
    if (keepOffScreen) keepOffScreen(watched, false);
  }
  return QObject::eventFilter(watched, event);
}

bool PreviewWindowCaptureExclusion::meetsRunningCapture(const QObject *window) const {
  const std::optional<LeftWindow> described = describeWindow ? describeWindow(window) : std::nullopt;
  return std::any_of(m_runningAreas.cbegin(), m_runningAreas.cend(), [&](const std::optional<QRect> &area) {
    return !area || !described || described->frame.intersects(*area);
  });
}

void PreviewWindowCaptureExclusion::holdBackIfShown(QObject *window) {
  if (!isCapturing() || !keepOffScreen || !isVisible(window) || isDialog(window) || m_heldBack.contains(window)) return;
  if (sharingType(window) != SharingType::none || !meetsRunningCapture(window)) return;
  if (keepOffScreen(window, true)) m_heldBack.append(window);
}

bool PreviewWindowCaptureExclusion::endCapture(quint64 number) {
  m_runningAreas.remove(number);
  return m_runningAreas.isEmpty();
}

void PreviewWindowCaptureExclusion::bringBackHeldWindows() {
  for (const QPointer<QObject> &window : std::exchange(m_heldBack, {}))
    if (window && keepOffScreen) keepOffScreen(window, false);
}

QList<QObject *> PreviewWindowCaptureExclusion::heldBackWindows() const {
  QList<QObject *> windows;
  for (const QPointer<QObject> &window : m_heldBack)
    if (window) windows.append(window.data());
  return windows;
}

void PreviewWindowCaptureExclusion::refreshRegisteredWindows() {
  prune();
  for (Entry &entry : m_entries) entry.sharing = sharingFor(entry.window);
}

std::optional<PreviewWindowCaptureExclusion::SharingType>
PreviewWindowCaptureExclusion::sharingType(const QObject *window) const {
  for (const Entry &entry : m_entries) {
    if (entry.window && entry.window == window) return entry.sharing;
  }
  return std::nullopt;
}

QList<QObject *> PreviewWindowCaptureExclusion::registeredWindows() const {
  QList<QObject *> windows;
  for (const Entry &entry : m_entries) {
    if (entry.window) windows.append(entry.window.data());
  }
  return windows;
}

PreviewWindowCaptureExclusion::HiddenWindows PreviewWindowCaptureExclusion::hideForCapture(std::optional<QRect> area) {
  prune();
  QList<QPointer<QObject>> hidden;
  QList<QPointer<QObject>> kept;
  std::optional<QList<LeftWindow>> left(std::in_place);
  for (const Entry &entry : m_entries) {
    if (entry.sharing != SharingType::none || !isVisible(entry.window)) continue;
    if (isDialog(entry.window)) {
      kept.append(entry.window);
      continue;
    }
    // Described while still shown: hidden, a window may lose its frame.
    const std::optional<LeftWindow> described = describeWindow ? describeWindow(entry.window) : std::nullopt;
    // One that cannot be told might be anywhere: it leaves.
    if (area && described && !described->frame.intersects(*area)) continue;
    if (described && left) {
      left->append(*described);
    } else {
      left.reset();
    }
    entry.window->setProperty(kVisible, false);
    hidden.append(entry.window);
  }
  if (hidden.isEmpty()) left.reset();
  HiddenWindows windows(std::move(hidden), std::move(left), std::move(kept));
  windows.m_capture = this;
  windows.m_captureNumber = m_nextCapture++;
  m_runningAreas.insert(windows.m_captureNumber, area);
  return windows;
}
