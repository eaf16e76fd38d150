#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <functional>

class QScreen;

// Opens the application's windows by scene identifier: single windows (one per
// identifier) and window groups keyed by a URL (one window per distinct URL).
// Opening what is already shown brings that window forward instead. A new
// window opens centred on the screen under the pointer, never larger than it.
class WindowOpener final : public QObject {
  Q_OBJECT
public:
  using SingleFactory = std::function<QWidget *()>;
  using GroupFactory = std::function<QWidget *(const QUrl &)>;

  explicit WindowOpener(QObject *parent = nullptr);

  void registerWindow(const QString &id, const QString &title, QSize defaultSize, SingleFactory factory);
  void registerGroup(const QString &id, const QString &title, QSize defaultSize, GroupFactory factory);

  // Returns the window shown, or null for an unknown identifier.
  QWidget *open(const QString &id);
  // Makes the single window of `id` as open() would, without showing it: a
  // window costly to build is built on one turn of the event loop and shown
  // by open() on a later one, and neither holds the thread as long as both.
  // The window made, or the one there already; null for an unknown identifier.
  QWidget *prepare(const QString &id);
  QWidget *open(const QString &id, const QUrl &value);
  // Opens as open() does, but a window not made yet is built on this turn of
  // the event loop, laid out on the next and shown on the one after: a window
  // costly to build then never holds the thread as long as the three together.
  void openInTurns(const QString &id);
  void openInTurns(const QString &id, const QUrl &value);

  [[nodiscard]] QWidget *window(const QString &id) const;
  [[nodiscard]] QWidget *window(const QString &id, const QUrl &value) const;
  [[nodiscard]] QList<QWidget *> windows(const QString &id) const;

  // Shows the window in front of the others, with the keyboard.
  static void bringForward(QWidget *window);

  // Lets a window of a group change the URL it shows.
  void setValue(QWidget *window, const QUrl &value);

  // The key a window is found by: the clean absolute path of a local file;
  // for a folder, its path with symbolic links resolved, so that a project
  // reached through a link and through its own path has one window.
  [[nodiscard]] static QUrl standardized(const QUrl &url);

  // A new window's frame: its size shrunk to fit the screen's available area,
  // centred in it.
  [[nodiscard]] static QRect placement(QSize size, const QRect &available);
  // Places a new window so on a screen (none: the primary one).
  static void placeOnScreen(QWidget *window, QScreen *screen);

  // Runs for each window when it is created (menu commands are attached here).
  std::function<void(QWidget *)> onWindowCreated;

Q_SIGNALS:
  void windowOpened(const QString &id, QWidget *window);

private:
  struct Scene {
    QString title;
    QSize defaultSize;
    SingleFactory single;
    GroupFactory group;
    QPointer<QWidget> singleWindow;
    // Made by prepare() and not shown since.
    bool singlePrepared = false;
    QHash<QUrl, QPointer<QWidget>> byValue;
  };

  void setUp(Scene &scene, QWidget *window);
  // The window of `value`, made and set up if need be (`created` says so).
  QWidget *make(const QString &id, const QUrl &value, bool &created);
  void inTurns(QWidget *window, const std::function<void(QWidget *)> &show);
  QWidget *present(QWidget *window, bool created, const QString &id);

  QHash<QString, Scene> m_scenes;
};
