#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// One camera the system offers.
struct CameraDeviceInfo {
  // Stable across reboots where the system names the device by its identity
  // (its "/dev/v4l/by-id" name); the device path otherwise.
  QString uniqueID;
  QString name;
  QString devicePath;
  bool operator==(const CameraDeviceInfo &) const = default;
};

// A running camera: frames as opaque 32-bit BGRA (QImage::Format_RGB32),
// mirrored left to right as a user expects to see themselves, stamped on
// CLOCK_MONOTONIC when they arrive, on the source's own thread.
// Thread-safety: start() and stop() from one thread.
class CameraSource {
public:
  using FrameHandler = std::function<void(const QImage &frame, double uptime)>;

  virtual ~CameraSource() = default;
  // Opens the device and starts sending frames; gives the frames' size.
  [[nodiscard]] virtual Result<QSize> start(FrameHandler onFrame) = 0;
  // Stops sending; no frame arrives after it returns. Safe to call twice.
  virtual void stop() = 0;
};

namespace CameraDevices {

// The synthetic pattern camera, listed only while GLIMMORA_TEST_CAMERA is set
// (tests and machines without a camera).
inline const QString kTestPatternID = QStringLiteral("glimmora-test-pattern");

// The video capture devices, in the system's order, then the pattern camera when enabled.
[[nodiscard]] QList<CameraDeviceInfo> list();
// A source for the device; nothing for a device that is not a camera.
[[nodiscard]] std::unique_ptr<CameraSource> open(const CameraDeviceInfo &device);
// Whether this user may open the device.
[[nodiscard]] bool isAccessible(const CameraDeviceInfo &device);

}  // namespace CameraDevices
