#pragma once

#include "platform/Displays.h"
#include "platform/Result.h"
#include "platform/WindowList.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;
class UserDefaults;

// The displays and application windows a screen recording can be made of.
// Lives on the interface thread; the X server is read on a worker thread.
class RecordingSourceCatalog final : public QObject {
  Q_OBJECT
public:
  struct Content {
    QList<DisplayInfo> displays;
    QList<WindowList::Window> windows;  // front to back
  };
  // Reads the screen; runs on a worker thread.
  using Loader = std::function<Result<Content>()>;

  // The system's displays and windows, read from the X server.
  [[nodiscard]] static Result<Content> readScreen();
  // `defaults` says whether our own windows are offered; it outlives the catalog.
  RecordingSourceCatalog(Loader loader, qint64 ownPid, const UserDefaults &defaults);
  ~RecordingSourceCatalog() override;

  [[nodiscard]] const QList<DisplayInfo> &displays() const { return m_displays; }
  [[nodiscard]] const QList<WindowList::Window> &windows() const { return m_windows; }
  [[nodiscard]] bool isLoading() const { return m_isLoading; }
  [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }

  // Loads afresh and calls `finished` once the lists are in place. While a
  // load runs a second call changes nothing and `finished` is called at once.
  void refresh(std::function<void()> finished = {});

  // The recordable windows: ordinary application windows on the taskbar of at
  // least 160×100, with an application, without this process's own windows
  // unless "includeAppWindowsInCaptures" is on; the first of equal windows,
  // sorted by `windowTitle`.
  [[nodiscard]] static QList<WindowList::Window> filteredWindows(const QList<WindowList::Window> &windows,
                                                                 qint64 ownPid, bool includeOwnWindows);
  [[nodiscard]] QList<WindowList::Window> filteredWindows(const QList<WindowList::Window> &windows) const;
  // "Application - Title", or the application alone for an untitled window.
  [[nodiscard]] static QString windowTitle(const WindowList::Window &window);
  [[nodiscard]] static QString applicationName(const WindowList::Window &window);

Q_SIGNALS:
  void displaysChanged();
  void windowsChanged();
  void loadingChanged();
  void errorMessageChanged();

private:
  void setLoading(bool loading);
  void setErrorMessage(std::optional<QString> message);
  void apply(const Result<Content> &loaded);

  Loader m_loader;
  qint64 m_ownPid = 0;
  const UserDefaults &m_defaults;
  QList<DisplayInfo> m_displays;
  QList<WindowList::Window> m_windows;
  bool m_isLoading = false;
  std::optional<QString> m_errorMessage;
  // One thread, kept: its X connection keeps what it learnt of the windows
  // between refreshes, and Qt's painting waits on the global pool.
  std::unique_ptr<QThreadPool> m_reader;
};
