#include "RecordingSourceCatalog.h"

#include "platform/AppWindowSharing.h"
#include "platform/FutureContinuation.h"
#include "platform/UserDefaults.h"

#include <QCollator>
#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr int kCatalogMinimumWidth = 160;
constexpr int kCatalogMinimumHeight = 100;

QString catalogTr(const char *text) { return QCoreApplication::translate("RecordingSourceCatalog", text); }

QString catalogDedupeKey(const WindowList::Window &window) {
  return QStringList{window.className,
                     window.title,
                     QString::number(window.frame.x()),
                     QString::number(window.frame.y()),
                     QString::number(window.frame.width()),
                     QString::number(window.frame.height())}
      .join(QLatin1Char('|'));
}

}  // namespace

Result<RecordingSourceCatalog::Content> RecordingSourceCatalog::readScreen() {
  Content content{Displays::list(), WindowList::onScreenWindows()};
  if (content.displays.isEmpty())
    return Result<Content>::failure(catalogTr("The displays could not be read: the X server cannot be reached."));
  return content;
}

RecordingSourceCatalog::RecordingSourceCatalog(Loader loader, qint64 ownPid, const UserDefaults &defaults)
    : m_loader(std::move(loader)), m_ownPid(ownPid), m_defaults(defaults), m_reader(std::make_unique<QThreadPool>()) {
  m_reader->setMaxThreadCount(1);
  m_reader->setExpiryTimeout(-1);
}

RecordingSourceCatalog::~RecordingSourceCatalog() = default;

void RecordingSourceCatalog::refresh(std::function<void()> finished) {
  if (m_isLoading) {
    if (finished) finished();
    return;
  }
  setLoading(true);
  setErrorMessage(std::nullopt);
  QPointer<RecordingSourceCatalog> self(this);
  auto loader = m_loader;
  auto future = QtConcurrent::run(m_reader.get(), [loader] { return loader(); });
  FutureContinuation::whenReady(future, this, [self, finished = std::move(finished)](const Result<Content> &loaded) {
    if (!self) return;
    self->apply(loaded);
    if (finished) finished();
  });
}

void RecordingSourceCatalog::apply(const Result<Content> &loaded) {
  QList<DisplayInfo> displays;
  QList<WindowList::Window> windows;
  if (loaded) {
    displays = loaded->displays;
    windows = filteredWindows(loaded->windows);
  }
  if (displays != m_displays) {
    m_displays = std::move(displays);
    Q_EMIT displaysChanged();
  }
  if (windows != m_windows) {
    m_windows = std::move(windows);
    Q_EMIT windowsChanged();
  }
  setErrorMessage(loaded ? std::nullopt : std::optional<QString>(loaded.errorMessage()));
  setLoading(false);
}

void RecordingSourceCatalog::setLoading(bool loading) {
  if (loading == m_isLoading) return;
  m_isLoading = loading;
  Q_EMIT loadingChanged();
}

void RecordingSourceCatalog::setErrorMessage(std::optional<QString> message) {
  if (message == m_errorMessage) return;
  m_errorMessage = std::move(message);
  Q_EMIT errorMessageChanged();
}

QList<WindowList::Window> RecordingSourceCatalog::filteredWindows(const QList<WindowList::Window> &windows) const {
  return filteredWindows(windows, m_ownPid, m_defaults.boolValue(AppWindowSharing::kIncludeInCapturesKey));
}

QList<WindowList::Window> RecordingSourceCatalog::filteredWindows(const QList<WindowList::Window> &windows,
                                                                  qint64 ownPid, bool includeOwnWindows) {
  QList<WindowList::Window> kept;
  QSet<QString> seen;
  for (const WindowList::Window &window : windows) {
    // Panels, docks, menus, notifications and the desktop say what they are.
    if (window.layer != WindowList::kNormalLayer || !window.applicationType || window.skipsTaskbar) continue;
    if (window.frame.width() < kCatalogMinimumWidth || window.frame.height() < kCatalogMinimumHeight) continue;
    if (applicationName(window).isEmpty()) continue;
    if (!includeOwnWindows && ownPid != 0 && window.pid == ownPid) continue;
    const QString key = catalogDedupeKey(window);
    if (seen.contains(key)) continue;
    seen.insert(key);
    kept.append(window);
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(kept.begin(), kept.end(), [&collator](const WindowList::Window &a, const WindowList::Window &b) {
    return collator.compare(windowTitle(a), windowTitle(b)) < 0;
  });
  return kept;
}

QString RecordingSourceCatalog::applicationName(const WindowList::Window &window) {
  return window.className.isEmpty() ? window.instanceName : window.className;
}

QString RecordingSourceCatalog::windowTitle(const WindowList::Window &window) {
  QString name = applicationName(window);
  if (name.isEmpty()) name = catalogTr("Unknown");
  if (window.title.isEmpty()) return name;
  return name + QStringLiteral(" - ") + window.title;
}
