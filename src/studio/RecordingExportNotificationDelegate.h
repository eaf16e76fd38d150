#pragma once

#include <QObject>

// Receives the export notifications (a click reveals the exported file).
class RecordingExportNotificationDelegate final : public QObject {
  Q_OBJECT
public:
  static RecordingExportNotificationDelegate &shared();
  // Starts listening for notification clicks; safe to call more than once.
  void install() { m_installed = true; }
  [[nodiscard]] bool isInstalled() const { return m_installed; }

private:
  bool m_installed = false;
};
