#include "SystemSound.h"

#include "platform/PlatformModule.h"
#include "platform/SystemSoundModule.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <atomic>

namespace {

std::atomic<unsigned> g_nextId{1};

}  // namespace

QString SystemSound::themeFile(const QString &eventId) {
  const QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  for (const QString &root : roots) {
    for (const char *extension : {".oga", ".ogg", ".wav"}) {
      const QString path = root + QStringLiteral("/sounds/freedesktop/stereo/") + eventId + QLatin1String(extension);
      if (QFileInfo::exists(path)) return path;
    }
  }
  return {};
}

SystemSound::SystemSound(QString eventId, Player player)
    : m_eventId(std::move(eventId)), m_file(themeFile(m_eventId)), m_playId(g_nextId++), m_play(std::move(player)),
      m_player(std::make_unique<QThreadPool>()) {
  m_player->setMaxThreadCount(1);
}

SystemSound::~SystemSound() = default;

void SystemSound::playThroughService(unsigned playId, const QByteArray &eventId, const QByteArray &file) {
  // Without its module a sound stays silent, as without a sound server.
  const auto *backend = PlatformModule::table<SystemSoundBackend>(kSystemSoundModuleName, kSystemSoundModuleEntry);
  if (backend) backend->play(playId, eventId, file);
}

void SystemSound::play() {
  if (!isValid()) return;
  // The service's client waits for the sound server's answers (its first
  // connection, every play), and its module is loaded at the first play.
  m_player->start([play = m_play, id = m_playId, eventId = m_eventId.toUtf8(), file = m_file.toUtf8()] {
    play(id, eventId, file);
  });
}

// The X bell, as the desktop's own alert sound; nothing without an X display.
void SystemSound::beep() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_bell(x11->connection(), 0);
  xcb_flush(x11->connection());
}
