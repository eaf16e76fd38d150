#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread, so that
// a quit asked for by the system runs the same sequence as the Quit command.
class UnixSignalWatcher final : public QObject {
  Q_OBJECT
public:
  explicit UnixSignalWatcher(QObject *parent = nullptr);
  ~UnixSignalWatcher() override;

Q_SIGNALS:
  void terminationRequested(int signalNumber);

private:
  QSocketNotifier *m_notifier = nullptr;
};
