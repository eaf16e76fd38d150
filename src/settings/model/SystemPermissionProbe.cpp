// The desktop's answers to "may I?": X11 grabs, the sound server and the
// camera device nodes. See PermissionProbe.h for what counts as granted.
#include "settings/model/PermissionProbe.h"

#include "platform/MicrophoneAccess.h"
#include "platform/ScreenGrabber.h"
#include "platform/XInputCapture.h"

#include <QDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool anyVideoNodeOpens() {
  const QDir devices(QStringLiteral("/dev"));
  const QStringList nodes = devices.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name);
  for (const QString &node : nodes) {
    const int descriptor = ::open(QFile::encodeName(devices.filePath(node)).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
      ::close(descriptor);
      return true;
    }
  }
  return false;
}

class SystemPermissionProbe final : public PermissionProbe {
public:
  SettingsPermissions::Grants grantedKinds() override {
    SettingsPermissions::Grants grants;
    if (screenGrabWorks()) grants.insert(SettingsPermissions::Kind::screenRecording);
    if (microphoneReachable()) grants.insert(SettingsPermissions::Kind::microphone);
    if (anyVideoNodeOpens()) grants.insert(SettingsPermissions::Kind::camera);
    return grants;
  }

  bool request(SettingsPermissions::Kind kind) override {
    switch (kind) {
    case SettingsPermissions::Kind::screenRecording: return screenGrabWorks();
    case SettingsPermissions::Kind::microphone: return MicrophoneAccess::recordStreamOpens();
    case SettingsPermissions::Kind::camera: return anyVideoNodeOpens();
    }
    return false;
  }

  bool inputMonitoringGranted() override { return XInputCapture::isAvailable(); }

private:
  bool screenGrabWorks() {
    if (!m_grabber) m_grabber = makeScreenGrabber();
    const QRect bounds = m_grabber->screenBounds();
    return !bounds.isEmpty() && m_grabber->grab(QRect(bounds.topLeft(), QSize(1, 1))).has_value();
  }

  static bool microphoneReachable() { return MicrophoneAccess::defaultSourceIsMicrophone(); }

  std::unique_ptr<ScreenGrabber> m_grabber;
};

}  // namespace

std::shared_ptr<PermissionProbe> makeSystemPermissionProbe() {
  static const std::shared_ptr<PermissionProbe> probe = std::make_shared<SystemPermissionProbe>();
  return probe;
}
