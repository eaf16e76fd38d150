#include "MenuBarExtra.h"

#include "platform/Appearance.h"

#include "app/MenuBarStatusImage.h"
#include "app/MenuCaptureCommands.h"
#include "capture/ScreenshotHistoryStore.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingProjectStore.h"
#include "recording/ScreenRecordingManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// Drawn at twice the size, so that high-density trays stay sharp.
constexpr qreal kImageScale = 2;

enum class TrayArtwork { none, resting, recordingLight, recordingDark };

QIcon iconFor(TrayArtwork artwork) {
  QIcon icon;
  for (const int size : MenuBarStatusImage::kTraySizes) {
    const QImage image = artwork == TrayArtwork::resting
                             ? MenuBarStatusImage::restingSymbol(size)
                             : MenuBarStatusImage::recordingSymbol(size, artwork == TrayArtwork::recordingDark);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace

MenuBarExtra::MenuBarExtra(ScreenshotHistoryStore &history, RecordingProjectStore &projects,
                           ScreenRecordingManager &recorder, const MenuBarView::Collaborators &menu, QObject *parent)
    : QObject(parent), m_recorder(recorder), m_view(new MenuBarView(UserDefaults::standard(), menu, this)) {
  isDarkAppearance = [] { return Appearance::shared().isDark(); };
  connect(m_view, &MenuBarView::quitRequested, this, &MenuBarExtra::quitRequested);
  // A new capture or recording changes only its submenus.
  connect(&history, &ScreenshotHistoryStore::itemsChanged, m_view, &MenuBarView::refreshHistory);
  connect(&history, &ScreenshotHistoryStore::loaded, m_view, &MenuBarView::refreshHistory);
  connect(&projects, &RecordingProjectStore::projectsChanged, m_view, &MenuBarView::refreshProjects);
  connect(&recorder, &ScreenRecordingManager::stateChanged, this, [this] {
    refreshStatus();
    m_view->rebuild();
  });
  m_clock.setInterval(250);
  connect(&m_clock, &QTimer::timeout, this, &MenuBarExtra::refreshStatus);
  m_status = MenuBarStatusLabel::make(ScreenRecordingState::idle, 0, false);
  refreshStatus();
  // The menu's symbols take a while to draw: it is first built with the tray
  // icon, a launch step of its own, or by the first change it shows.
}

MenuBarExtra::~MenuBarExtra() = default;

QMenu *MenuBarExtra::menu() const { return m_view->menu(); }

void MenuBarExtra::refreshStatus() {
  const ScreenRecordingManager &recorder = m_recorder;
  MenuBarStatusLabel status = MenuBarStatusLabel::make(recorder.state(), recorder.elapsedTime(), isDarkAppearance(), kImageScale);
  if (status.isRecording())
    m_clock.start();
  else
    m_clock.stop();
  // The image only changes with its text: redraw the tray when the clock moves.
  if (status.accessibilityLabel == m_status.accessibilityLabel) return;
  m_status = std::move(status);
  applyStatus();
}

void MenuBarExtra::applyStatus() {
  m_view->setStatusLine(m_status.isRecording() ? std::optional<QString>(m_status.accessibilityLabel) : std::nullopt);
  if (!m_tray) return;
  const TrayArtwork artwork = !m_status.isRecording() ? TrayArtwork::resting
                              : isDarkAppearance()    ? TrayArtwork::recordingDark
                                                      : TrayArtwork::recordingLight;
  // The clock moves in the tooltip; the picture changes only with the state.
  if (int(artwork) != m_trayArtwork) {
    m_trayArtwork = int(artwork);
    m_tray->setIcon(iconFor(artwork));
  }
  m_tray->setToolTip(m_status.accessibilityLabel);
}

void MenuBarExtra::setInserted(bool inserted) {
  if (inserted == isInserted()) return;
  if (!inserted) {
    delete m_tray;
    m_tray = nullptr;
    m_trayArtwork = 0;
    return;
  }
  if (m_view->menu()->actions().isEmpty()) m_view->rebuild();
  m_tray = new QSystemTrayIcon(this);
  m_tray->setContextMenu(m_view->menu());
  // Any click on the icon opens the menu, not only the right one; while a
  // recording runs, a click stops it (the bar may have given way to it).
  connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::MiddleClick) return;
    if (m_status.isRecording()) {
      m_view->captures().stopRecording();
      return;
    }
    QMenu *menu = m_view->menu();
    if (!menu->isVisible()) menu->popup(QCursor::pos());
  });
  applyStatus();
  m_tray->show();
}

bool MenuBarExtra::isInserted() const { return m_tray != nullptr; }
