#pragma once

#include "settings/model/SettingsPermissions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>

// Finds out by trying whether the desktop lets the application use a
// capability. Calls may run on a worker thread, one at a time.
class PermissionProbe {
public:
  virtual ~PermissionProbe() = default;

  // The kinds that work now; must not light any "in use" indicator.
  [[nodiscard]] virtual SettingsPermissions::Grants grantedKinds() = 0;
  // Uses the capability once, as its first real use would (which is where a
  // sandbox asks the user); true when it worked.
  [[nodiscard]] virtual bool request(SettingsPermissions::Kind kind) = 0;
  // Whether the pointer and the keyboard can be followed while recording.
  [[nodiscard]] virtual bool inputMonitoringGranted() = 0;
};

// Screen: one pixel grabbed from the X server. Microphone: the sound server's
// default source exists and is not a monitor of an output (a request opens a
// recording stream on it for a moment). Camera: a /dev/video* node opens.
// Input monitoring: the X server offers XInput 2.2 raw events.
[[nodiscard]] std::shared_ptr<PermissionProbe> makeSystemPermissionProbe();

// The one worker thread every probe runs on, so that a probe never runs twice at once.
[[nodiscard]] QThreadPool &permissionProbePool();

// Runs `work` on the probe thread and hands its answer to `done` on the GUI
// thread, unless `owner` is gone by then.
template <typename T>
void runOnProbeThread(QObject *owner, std::function<T()> work, std::function<void(T)> done) {
  QPointer<QObject> guard(owner);
  permissionProbePool().start([guard, work = std::move(work), done = std::move(done)] {
    T answer = work();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, done, answer] {
          if (guard) done(answer);
        },
        Qt::QueuedConnection);
  });
}
