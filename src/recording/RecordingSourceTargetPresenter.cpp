#include "RecordingSourceTargetPresenter.h"

#include "recording/RecordingSourceCatalog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

QString sourceTargetTr(const char *text) { return QCoreApplication::translate("RecordingSourceTarget", text); }

// Left and top edges inside, right and bottom edges outside.
bool targetFrameContains(const QRectF &frame, QPointF point) {
  return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
         point.y() < frame.bottom();
}

const QString kTargetDetailSeparator = QStringLiteral(" \u00B7 ");

}  // namespace

RecordingSourceTargetPresenter::RecordingSourceTargetPresenter(RecordingSourceCatalog &catalog, qint64 ownPid,
                                                               Desktop &desktop, Overlay &overlay, Actions &actions)
    : m_catalog(catalog), m_ownPid(ownPid), m_desktop(desktop), m_overlay(overlay), m_actions(actions) {}

RecordingSourceTargetPresenter::~RecordingSourceTargetPresenter() {
  if (m_overlayShown) m_overlay.hide();
}

void RecordingSourceTargetPresenter::setMode(std::optional<Mode> mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  Q_EMIT modeChanged();
}

void RecordingSourceTargetPresenter::begin(Mode mode) {
  setMode(mode);
  if (mode == Mode::window) snapshotWindowStack();
  if (!m_overlayShown) {
    m_screens = m_desktop.screens();
    m_overlayShown = true;
    m_overlay.show(*this);
  }
  if (const auto point = m_desktop.currentPointer()) updateTarget(*point);
  QPointer<RecordingSourceTargetPresenter> self(this);
  m_catalog.refresh([self, mode] {
    // Targeting may have ended or changed mode meanwhile.
    if (!self || self->m_mode != mode) return;
    if (mode == Mode::window) self->snapshotWindowStack();
    if (const auto point = self->m_desktop.currentPointer()) self->updateTarget(*point);
  });
}

void RecordingSourceTargetPresenter::cancel() {
  setMode(std::nullopt);
  if (m_target) {
    m_target.reset();
    Q_EMIT targetChanged();
  }
  m_windowStack.clear();
  if (m_overlayShown) {
    m_overlayShown = false;
    m_overlay.hide();
  }
}

void RecordingSourceTargetPresenter::snapshotWindowStack() {
  QSet<quint32> listed;
  for (const auto &window : m_catalog.windows()) listed.insert(window.id);
  QList<WindowList::Window> kept;
  for (const auto &window : m_desktop.windowStack()) {
    if (window.layer != WindowList::kNormalLayer || window.frame.isEmpty()) continue;
    // Our own windows count only when the catalog lists them; others always,
    // so that an unlisted window in front hides what lies behind it.
    if (m_ownPid != 0 && window.pid == m_ownPid && !listed.contains(window.id)) continue;
    if (window.opacity && *window.opacity == 0) continue;
    kept.append(window);
  }
  m_windowStack = std::move(kept);
}

std::optional<WindowList::Window> RecordingSourceTargetPresenter::catalogWindow(quint32 id) const {
  for (const auto &window : m_catalog.windows())
    if (window.id == id) return window;
  return std::nullopt;
}

QString RecordingSourceTargetPresenter::sizeText(const QRectF &frame, double scale) {
  return QString::number(qint64(std::trunc(frame.width() * scale))) + QChar(0x00D7) +
         QString::number(qint64(std::trunc(frame.height() * scale)));
}

std::optional<RecordingSourceTargetPresenter::Target> RecordingSourceTargetPresenter::windowTarget(
    QPointF point) const {
  const auto entry = std::find_if(m_windowStack.cbegin(), m_windowStack.cend(), [point](const auto &window) {
    return targetFrameContains(QRectF(window.frame), point);
  });
  // Windows further back are never consulted.
  if (entry == m_windowStack.cend()) return std::nullopt;
  const auto listed = catalogWindow(entry->id);
  if (!listed) return std::nullopt;
  QString application = RecordingSourceCatalog::applicationName(*listed);
  if (application.isEmpty()) application = sourceTargetTr("Window");
  const QString title = listed->title.isEmpty() ? application : listed->title;
  const QRectF frame(entry->frame);
  // Root pixels are pixels already, so a window off every screen counts 1:1.
  double scale = 1;
  for (const auto &screen : m_screens)
    if (targetFrameContains(screen.frame, frame.center())) {
      scale = screen.scale;
      break;
    }
  const QString size = sizeText(frame, scale);
  Target target;
  target.kind = Target::Kind::window;
  target.id = entry->id;
  target.frame = frame;
  target.title = title;
  target.detail = application == title ? size : application + kTargetDetailSeparator + size;
  target.icon = m_desktop.icon(*listed);
  return target;
}

std::optional<RecordingSourceTargetPresenter::Target> RecordingSourceTargetPresenter::displayTarget(
    QPointF point) const {
  const auto screen = std::find_if(m_screens.cbegin(), m_screens.cend(),
                                   [point](const Screen &s) { return targetFrameContains(s.frame, point); });
  if (screen == m_screens.cend() || !screen->displayID) return std::nullopt;
  const auto &displays = m_catalog.displays();
  if (std::none_of(displays.cbegin(), displays.cend(), [&](const auto &d) { return d.id == *screen->displayID; }))
    return std::nullopt;
  QString detail = sizeText(screen->frame, screen->scale);
  if (screen->refreshRate >= 1)
    detail += kTargetDetailSeparator + QString::number(qint64(std::lround(screen->refreshRate))) +
              QStringLiteral(" FPS");
  Target target;
  target.kind = Target::Kind::display;
  target.id = *screen->displayID;
  target.frame = screen->frame;
  target.title = screen->name;
  target.detail = detail;
  return target;
}

void RecordingSourceTargetPresenter::updateTarget(QPointF point) {
  std::optional<Target> candidate;
  if (m_mode == Mode::window)
    candidate = windowTarget(point);
  else if (m_mode == Mode::display)
    candidate = displayTarget(point);
  // Moving within the same window or display changes nothing.
  if (candidate == m_target) return;
  m_target = std::move(candidate);
  Q_EMIT targetChanged();
}

void RecordingSourceTargetPresenter::commit(QPointF point) {
  updateTarget(point);
  if (!m_target) return;
  const Target chosen = *m_target;
  if (chosen.kind == Target::Kind::window) {
    if (!catalogWindow(chosen.id)) return;
    // A window closed since the snapshot is not handed on.
    const auto open = m_desktop.windowStack();
    if (std::none_of(open.cbegin(), open.cend(), [&](const auto &w) { return w.id == chosen.id; })) {
      snapshotWindowStack();
      updateTarget(point);
      return;
    }
  } else {
    const auto &displays = m_catalog.displays();
    if (std::none_of(displays.cbegin(), displays.cend(), [&](const auto &d) { return d.id == chosen.id; })) return;
  }
  cancel();
  m_actions.closeTeleprompter();
  if (chosen.kind == Target::Kind::window)
    m_actions.recordWindow(chosen.id);
  else
    m_actions.recordFullscreen(chosen.id);
}

std::optional<int> RecordingSourceTargetPresenter::cardScreenIndex(const QList<Screen> &screens,
                                                                   const QRectF &targetFrame) {
  std::optional<int> best;
  double bestArea = -1;
  for (int i = 0; i < screens.size(); ++i) {
    const QRectF shared = screens[i].frame.intersected(targetFrame);
    const double area = shared.isEmpty() ? 0 : shared.width() * shared.height();
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  return best;
}
