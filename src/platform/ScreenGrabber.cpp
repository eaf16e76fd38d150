#include "ScreenGrabber.h"

#include "platform/ScreenGrabberNull.h"
#include "platform/ScreenGrabberX11.h"

std::unique_ptr<ScreenGrabber> makeScreenGrabber() {
  if (auto x11 = ScreenGrabberX11::create()) return x11;
  return std::make_unique<ScreenGrabberNull>();
}

QByteArray encodeLeftWindows(const QList<LeftWindow> &windows) {
  QList<QByteArray> entries;
  for (const LeftWindow &window : windows) {
    const QRect &frame = window.frame;
    entries << QByteArray::number(window.id) + ':' + QByteArray::number(frame.x()) + ',' +
                   QByteArray::number(frame.y()) + ',' + QByteArray::number(frame.width()) + ',' +
                   QByteArray::number(frame.height());
  }
  return entries.join(';');
}

std::optional<QList<LeftWindow>> decodeLeftWindows(const QByteArray &text) {
  QList<LeftWindow> windows;
  if (text.isEmpty()) return std::nullopt;
  for (const QByteArray &entry : text.split(';')) {
    const QList<QByteArray> idAndFrame = entry.split(':');
    if (idAndFrame.size() != 2) return std::nullopt;
    const QList<QByteArray> numbers = idAndFrame[1].split(',');
    if (numbers.size() != 4) return std::nullopt;
    bool valid = false;
    LeftWindow window;
    window.id = idAndFrame[0].toUInt(&valid);
    if (!valid || window.id == 0) return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
      values[i] = numbers[i].toInt(&valid);
      if (!valid) return std::nullopt;
    }
    window.frame = QRect(values[0], values[1], values[2], values[3]);
    if (window.frame.isEmpty()) return std::nullopt;
    windows << window;
  }
  return windows;
}
