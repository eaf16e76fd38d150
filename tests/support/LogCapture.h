#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace testsupport {

// Records every message logged while it lives (instead of printing it), so
// that a test can expect a diagnostic by its category and text.
class LogCapture {
public:
  struct Message {
    QtMsgType type;
    QString category;
    QString text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;

  [[nodiscard]] QList<Message> messages() const;
  // True when a message of `category` contains `fragment`.
  [[nodiscard]] bool contains(const QString &category, const QString &fragment) const;
  [[nodiscard]] int count(const QString &category, const QString &fragment) const;

private:
  QtMessageHandler m_previous;
};

}  // namespace testsupport
