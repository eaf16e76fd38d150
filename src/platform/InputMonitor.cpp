#include "InputMonitor.h"

#include "platform/XInputCapture.h"

#include <QMetaObject>

struct InputMonitor::Private {
  std::unique_ptr<XInputCapture> capture;
};

InputMonitor::InputMonitor(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

InputMonitor::~InputMonitor() { stop(); }

bool InputMonitor::start() {
  if (isRunning()) return true;
  auto capture = std::make_unique<XInputCapture>();
  const XInputCapture *source = capture.get();
  // The capture reads on a thread of its own, which stop() joins before the
  // monitor goes; each event is handed to the monitor's thread and dropped
  // there when that capture has stopped in the meantime.
  auto handler = [this, source](const XInputCapture::Event &event) {
    using Kind = XInputCapture::Event::Kind;
    if (event.kind != Kind::buttonPress && event.kind != Kind::buttonRelease && event.kind != Kind::keyPress) return;
    const quint32 keysym = event.kind == Kind::keyPress ? source->keysym(event.detail, 0) : 0;
    QMetaObject::invokeMethod(
        this,
        [this, source, event, keysym] {
          if (d->capture.get() != source) return;
          if (event.kind == Kind::buttonPress)
            Q_EMIT buttonPressed(event.detail, event.position);
          else if (event.kind == Kind::buttonRelease)
            Q_EMIT buttonReleased(event.detail, event.position);
          else
            Q_EMIT keyPressed(keysym);
        },
        Qt::QueuedConnection);
  };
  if (!capture->start(XInputCapture::Source::buttons | XInputCapture::Source::keys, handler)) return false;
  d->capture = std::move(capture);
  return true;
}

void InputMonitor::stop() {
  if (d->capture) d->capture->stop();
  d->capture.reset();
}

bool InputMonitor::isRunning() const { return d->capture != nullptr; }
