#pragma once

#include <QObject>

#include <functional>
#include <optional>

// The library's kind filters.
enum class CaptureLibraryFilter { all, screenshots, recordings, texts };

// The library model as far as opening its window goes: the opener the
// application installs, and a show request remembered until it arrives.
class CaptureLibraryModel final : public QObject {
  Q_OBJECT
public:
  static CaptureLibraryModel &shared();

  // Stores the opener; a pending show is then performed on the next turn of the event loop.
  void installOpener(std::function<void()> opener);

  // With a filter: sets the scope to it and clears the search. Then opens the
  // window through the opener and activates the application, or remembers the
  // request until an opener is installed.
  void show(std::optional<CaptureLibraryFilter> filter = std::nullopt);

  [[nodiscard]] bool pendingOpen() const { return m_pendingOpen; }
  [[nodiscard]] bool hasOpener() const { return bool(m_openWindow); }
  [[nodiscard]] CaptureLibraryFilter scope() const { return m_scope; }
  [[nodiscard]] QString searchText() const { return m_searchText; }

  // Activates the application's front window; replaceable for tests.
  std::function<void()> activateApplication;

private:
  CaptureLibraryModel();

  std::function<void()> m_openWindow;
  bool m_pendingOpen = false;
  CaptureLibraryFilter m_scope = CaptureLibraryFilter::all;
  QString m_searchText;
};
