#include "SystemSound.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtGui/qguiapplication_platform.h>

#include <canberra.h>
#include <xcb/xcb.h>

#include <atomic>
#include <mutex>

namespace {

ca_context *context() {
  static ca_context *shared = [] {
    ca_context *created = nullptr;
    if (ca_context_create(&created) != CA_SUCCESS) return static_cast<ca_context *>(nullptr);
    ca_context_change_props(created, CA_PROP_APPLICATION_NAME, "Glimmora", CA_PROP_APPLICATION_ID, "app.glimmora.Glimmora",
                            nullptr);
    return created;
  }();
  return shared;
}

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
  ca_context *ctx = context();
  if (!ctx) return;
  ca_context_cancel(ctx, m_playId);
  const QByteArray id = m_eventId.toUtf8();
  const QByteArray file = m_file.toUtf8();
  ca_context_play(ctx, m_playId, CA_PROP_EVENT_ID, id.constData(), CA_PROP_MEDIA_FILENAME, file.constData(),
                  CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
}

// The X bell, as the desktop's own alert sound; nothing without an X display.
void SystemSound::beep() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_bell(x11->connection(), 0);
  xcb_flush(x11->connection());
}
