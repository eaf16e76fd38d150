#include "WindowOpener.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <utility>

WindowOpener::WindowOpener(QObject *parent) : QObject(parent) {}

void WindowOpener::registerWindow(const QString &id, const QString &title, QSize defaultSize, SingleFactory factory) {
  Scene &scene = m_scenes[id];
  scene.title = title;
  scene.defaultSize = defaultSize;
  scene.single = std::move(factory);
}

void WindowOpener::registerGroup(const QString &id, const QString &title, QSize defaultSize, GroupFactory factory) {
  Scene &scene = m_scenes[id];
  scene.title = title;
  scene.defaultSize = defaultSize;
  scene.group = std::move(factory);
}

namespace {

QUrl cleaned(const QUrl &url) {
  if (!url.isLocalFile()) return url.adjusted(QUrl::NormalizePathSegments);
  return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath()));
}

}  // namespace

QUrl WindowOpener::standardized(const QUrl &url) {
  const QUrl clean = cleaned(url);
  if (!clean.isLocalFile()) return clean;
  // A folder (a recording project) reached through a link is the folder
  // itself. Files keep their own path: history records may be links to one
  // picture and still be captures of their own.
  const QFileInfo file(clean.toLocalFile());
  if (!file.isDir()) return clean;
  const QString canonical = file.canonicalFilePath();
  return canonical.isEmpty() ? clean : QUrl::fromLocalFile(canonical);
}

QRect WindowOpener::placement(QSize size, const QRect &available) {
  if (available.isEmpty()) return QRect(QPoint(0, 0), size);
  const QSize fitted = size.boundedTo(available.size());
  QRect frame(QPoint(0, 0), fitted);
  frame.moveCenter(available.center());
  return frame;
}

void WindowOpener::placeOnScreen(QWidget *window, QScreen *screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // The frame the window manager adds is not known before the window shows;
  // the available area leaves room for panels, which is what matters most.
  const QRect frame = placement(window->size(), screen->availableGeometry());
  window->resize(frame.size());
  window->move(frame.topLeft());
}

void WindowOpener::setUp(Scene &scene, QWidget *window) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(scene.title);
  window->resize(scene.defaultSize);
  if (onWindowCreated) onWindowCreated(window);
  placeOnScreen(window, QGuiApplication::screenAt(QCursor::pos()));
}

void WindowOpener::bringForward(QWidget *window) {
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

QWidget *WindowOpener::present(QWidget *window, bool created, const QString &id) {
  bringForward(window);
  if (created) Q_EMIT windowOpened(id, window);
  return window;
}

QWidget *WindowOpener::prepare(const QString &id) {
  auto it = m_scenes.find(id);
  if (it == m_scenes.end() || !it->single) return nullptr;
  Scene &scene = *it;
  if (scene.singleWindow) return scene.singleWindow;
  scene.singleWindow = scene.single();
  if (!scene.singleWindow) return nullptr;
  setUp(scene, scene.singleWindow);
  scene.singlePrepared = true;
  return scene.singleWindow;
}

QWidget *WindowOpener::open(const QString &id) {
  auto it = m_scenes.find(id);
  if (it == m_scenes.end() || !it->single) return nullptr;
  Scene &scene = *it;
  // A prepared window is announced as it first shows.
  const bool created = !scene.singleWindow || std::exchange(scene.singlePrepared, false);
  if (!scene.singleWindow) {
    scene.singleWindow = scene.single();
    if (!scene.singleWindow) return nullptr;
    setUp(scene, scene.singleWindow);
  }
  return present(scene.singleWindow, created, id);
}

QWidget *WindowOpener::open(const QString &id, const QUrl &value) {
  bool created = false;
  QWidget *window = make(id, value, created);
  return window ? present(window, created, id) : nullptr;
}

void WindowOpener::openInTurns(const QString &id) {
  if (window(id)) {
    open(id);
    return;
  }
  if (QWidget *made = prepare(id)) inTurns(made, [this, id](QWidget *) { open(id); });
}

void WindowOpener::openInTurns(const QString &id, const QUrl &value) {
  bool created = false;
  QWidget *made = make(id, value, created);
  if (!made) return;
  if (!created) {
    present(made, false, id);
    return;
  }
  inTurns(made, [this, id](QWidget *window) { present(window, true, id); });
}

void WindowOpener::inTurns(QWidget *window, const std::function<void(QWidget *)> &show) {
  // Both steps go with the window if it is deleted meanwhile.
  QTimer::singleShot(0, window, [window, show] {
    window->ensurePolished();
    if (QLayout *layout = window->layout()) layout->activate();
    QTimer::singleShot(0, window, [window, show] { show(window); });
  });
}

QWidget *WindowOpener::make(const QString &id, const QUrl &value, bool &created) {
  auto it = m_scenes.find(id);
  if (it == m_scenes.end() || !it->group) return nullptr;
  Scene &scene = *it;
  const QUrl key = standardized(value);
  QPointer<QWidget> &slot = scene.byValue[key];
  created = !slot;
  if (created) {
    // The window shows the path it was asked for; only the key resolves links.
    slot = scene.group(cleaned(value));
    if (!slot) {
      scene.byValue.remove(key);
      return nullptr;
    }
    QWidget *window = slot;
    connect(window, &QObject::destroyed, this, [this, id, window] {
      auto sceneIt = m_scenes.find(id);
      if (sceneIt == m_scenes.end()) return;
      for (auto entry = sceneIt->byValue.begin(); entry != sceneIt->byValue.end();) {
        if (!entry.value() || entry.value() == window)
          entry = sceneIt->byValue.erase(entry);
        else
          ++entry;
      }
    });
  }
  if (created) setUp(scene, slot);
  return slot;
}

QWidget *WindowOpener::window(const QString &id) const {
  auto it = m_scenes.constFind(id);
  return it == m_scenes.constEnd() ? nullptr : it->singleWindow.data();
}

QWidget *WindowOpener::window(const QString &id, const QUrl &value) const {
  auto it = m_scenes.constFind(id);
  if (it == m_scenes.constEnd()) return nullptr;
  return it->byValue.value(standardized(value)).data();
}

QList<QWidget *> WindowOpener::windows(const QString &id) const {
  QList<QWidget *> result;
  auto it = m_scenes.constFind(id);
  if (it == m_scenes.constEnd()) return result;
  if (it->singleWindow) result << it->singleWindow.data();
  for (const auto &window : it->byValue)
    if (window) result << window.data();
  return result;
}

void WindowOpener::setValue(QWidget *window, const QUrl &value) {
  for (Scene &scene : m_scenes) {
    for (auto entry = scene.byValue.begin(); entry != scene.byValue.end(); ++entry) {
      if (entry.value() != window) continue;
      scene.byValue.erase(entry);
      scene.byValue.insert(standardized(value), window);
      return;
    }
  }
}
