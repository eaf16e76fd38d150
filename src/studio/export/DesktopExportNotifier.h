#pragma once

#include "platform/DesktopNotifications.h"
#include "studio/export/RecordingExportNotifier.h"

#include <QObject>

// Export notifications through the desktop's notification server; clicking
// one reveals its file. GUI thread.
class DesktopExportNotifier final : public QObject, public RecordingExportNotifier {
  Q_OBJECT
public:
  explicit DesktopExportNotifier(QObject *parent = nullptr);

  void notifySuccess(const QUrl &fileURL) override;
  void reveal(const QString &path) override;

  // The texts of the notification for a saved file.
  [[nodiscard]] static QString title();
  [[nodiscard]] static QString body(const QUrl &fileURL);

private:
  DesktopNotifications m_notifications;
};
