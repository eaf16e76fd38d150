#include "CameraSource.h"

#include "platform/CameraSourceModule.h"
#include "platform/PlatformModule.h"
#include "platform/SyntheticCameraSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Stands in for a camera when the camera module cannot be loaded.
class UnreadableCameraSource final : public CameraSource {
public:
  Result<QSize> start(FrameHandler) override {
    return Failure(QCoreApplication::translate("V4L2CameraSource", "Cameras cannot be read on this system."));
  }
  void stop() override {}
};

bool testCameraEnabled() { return !qEnvironmentVariableIsEmpty("GLIMMORA_TEST_CAMERA"); }

// The capabilities of the device node, when this user may open it.
std::optional<v4l2_capability> capabilities(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  v4l2_capability caps{};
  const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  return caps;
}

QString sysfsName(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().trimmed()) : QString();
}

}  // namespace

namespace CameraDevices {

QList<CameraDeviceInfo> list() {
  QList<CameraDeviceInfo> devices;
  // The identity names of the devices, where the system gives them.
  QHash<QString, QString> identities;
  const QDir byId(QStringLiteral("/dev/v4l/by-id"));
  for (const QFileInfo &link : byId.entryInfoList(QDir::System | QDir::Files, QDir::Name))
    identities.insert(link.canonicalFilePath(), link.fileName());
  const QDir sys(QStringLiteral("/sys/class/video4linux"));
  QStringList nodes = sys.entryList({QStringLiteral("video*")}, QDir::AllEntries | QDir::System);
  std::sort(nodes.begin(), nodes.end(), [](const QString &a, const QString &b) {
    return a.mid(5).toInt() < b.mid(5).toInt();
  });
  for (const QString &node : nodes) {
    const QString path = QStringLiteral("/dev/") + node;
    QString name = sysfsName(sys.filePath(node + QStringLiteral("/name")));
    // Metadata nodes of a camera are no cameras; a node this user cannot
    // open is listed, so that the choice can explain why it does not start.
    if (const auto caps = capabilities(path)) {
      const quint32 deviceCaps = (caps->capabilities & V4L2_CAP_DEVICE_CAPS) ? caps->device_caps : caps->capabilities;
      if (!(deviceCaps & V4L2_CAP_VIDEO_CAPTURE)) continue;
      if (name.isEmpty()) name = QString::fromUtf8(reinterpret_cast<const char *>(caps->card));
    }
    if (name.isEmpty()) name = node;
    devices.append({identities.value(path, path), name, path});
  }
  if (testCameraEnabled()) devices.append({kTestPatternID, QStringLiteral("Glimmora Test Pattern"), QString()});
  return devices;
}

std::unique_ptr<CameraSource> open(const CameraDeviceInfo &device) {
  if (device.uniqueID == kTestPatternID) return std::make_unique<SyntheticCameraSource>();
  if (device.devicePath.isEmpty()) return nullptr;
  static const auto create =
      reinterpret_cast<CreateCameraSource>(PlatformModule::resolve(kCameraModuleName, kCameraSourceEntry));
  if (!create) return std::make_unique<UnreadableCameraSource>();
  return std::unique_ptr<CameraSource>(create(device.devicePath));
}

bool isAccessible(const CameraDeviceInfo &device) {
  if (device.uniqueID == kTestPatternID) return true;
  return ::access(QFile::encodeName(device.devicePath).constData(), R_OK | W_OK) == 0;
}

}  // namespace CameraDevices
