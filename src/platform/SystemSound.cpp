#include "SystemSound.h"

#include "platform/PlatformModule.h"
#include "platform/SystemSoundModule.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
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

SystemSound::SystemSound(QString eventId) : m_eventId(std::move(eventId)), m_file(themeFile(m_eventId)), m_playId(g_nextId++) {}

SystemSound::~SystemSound() = default;

void SystemSound::play() {
  if (!isValid()) return;
  // Without its module a sound stays silent, as without a sound server.
  const auto *backend = PlatformModule::table<SystemSoundBackend>(kSystemSoundModuleName, kSystemSoundModuleEntry);
  if (backend) backend->play(m_playId, m_eventId.toUtf8(), m_file.toUtf8());
}

// The X bell, as the desktop's own alert sound; nothing without an X display.
void SystemSound::beep() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_bell(x11->connection(), 0);
  xcb_flush(x11->connection());
}
