#include "ActiveDisplayResolver.h"

#include "platform/Displays.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace ActiveDisplayResolver {

namespace {

// A screen's frame in root pixels. Qt scales all screens of an X server by one
// ratio, so the logical geometry times the ratio is the native one.
QRectF nativeFrame(const QScreen *screen) {
  const qreal ratio = screen->devicePixelRatio();
  const QRect logical = screen->geometry();
  return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio);
}

QList<QRectF> nativeFrames(const QList<QScreen *> &screens) {
  QList<QRectF> frames;
  frames.reserve(screens.size());
  for (const QScreen *screen : screens) frames.append(nativeFrame(screen));
  return frames;
}

bool containsHalfOpen(const QRectF &frame, QPointF point) {
  return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
         point.y() < frame.bottom();
}

std::optional<quint32> displayIDAmong(const QScreen *screen, const QList<DisplayInfo> &displays) {
  if (!screen) return std::nullopt;
  for (const DisplayInfo &display : displays) {
    if (display.name == screen->name()) return display.id;
  }
  // Qt names screens after their RandR monitor; the frame decides otherwise.
  const QRectF frame = nativeFrame(screen);
  for (const DisplayInfo &display : displays) {
    if (QRectF(display.bounds) == frame) return display.id;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> screenIndexContaining(const QList<QRectF> &frames, QPointF point) {
  for (int i = 0; i < frames.size(); ++i) {
    if (containsHalfOpen(frames[i], point)) return i;
  }
  return std::nullopt;
}

std::optional<int> bestScreenIndex(const QList<QRectF> &frames, const QList<QRectF> &candidates) {
  std::optional<int> best;
  qreal bestArea = 0;
  for (const QRectF &candidate : candidates) {
    if (candidate.isEmpty()) continue;
    for (int i = 0; i < frames.size(); ++i) {
      const QRectF overlap = frames[i].intersected(candidate);
      const qreal area = overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
      if (area > bestArea) {
        best = i;
        bestArea = area;
      }
    }
  }
  return best;
}

std::optional<int> screenIndexOfFrontmostWindow(const QList<QRectF> &frames, std::optional<qint64> frontmostPid,
                                                qint64 ownPid, const QList<WindowList::Window> &windows) {
  if (!frontmostPid || *frontmostPid == ownPid) return std::nullopt;
  for (const WindowList::Window &window : windows) {
    if (window.pid != *frontmostPid || window.layer != WindowList::kNormalLayer) continue;
    if (window.opacity && *window.opacity <= 0) continue;
    if (window.frame.width() <= 1 || window.frame.height() <= 1) continue;
    if (const auto index = bestScreenIndex(frames, {QRectF(window.frame)})) return index;
  }
  return std::nullopt;
}

std::optional<int> chooseScreenIndex(Preference preference, std::optional<int> pointerScreen,
                                     const std::function<std::optional<int>()> &frontmostWindowScreen,
                                     std::optional<int> mainScreen, int screenCount) {
  if (preference == Preference::pointer && pointerScreen) return pointerScreen;
  if (const auto front = frontmostWindowScreen()) return front;
  if (pointerScreen) return pointerScreen;
  if (mainScreen) return mainScreen;
  if (screenCount > 0) return 0;
  return std::nullopt;
}

QScreen *activeScreen(Preference preference) {
  const QList<QScreen *> screens = QGuiApplication::screens();
  const QList<QRectF> frames = nativeFrames(screens);
  std::optional<int> pointerScreen;
  if (const auto pointer = WindowList::pointerPosition()) pointerScreen = screenIndexContaining(frames, *pointer);
  const auto frontmostWindowScreen = [&frames] {
    return screenIndexOfFrontmostWindow(frames, WindowList::frontmostPid(), QCoreApplication::applicationPid(),
                                        WindowList::onScreenWindows());
  };
  std::optional<int> mainScreen;
  if (const qsizetype main = screens.indexOf(QGuiApplication::primaryScreen()); main >= 0) mainScreen = int(main);
  const auto chosen = chooseScreenIndex(preference, pointerScreen, frontmostWindowScreen, mainScreen,
                                        int(screens.size()));
  return chosen ? screens[*chosen] : nullptr;
}

std::optional<quint32> displayID(const QScreen *screen) { return displayIDAmong(screen, Displays::list()); }

QScreen *screen(std::optional<quint32> displayID) {
  if (!displayID) return nullptr;
  const QList<DisplayInfo> displays = Displays::list();
  for (QScreen *candidate : QGuiApplication::screens()) {
    if (displayIDAmong(candidate, displays) == displayID) return candidate;
  }
  return nullptr;
}

}  // namespace ActiveDisplayResolver
