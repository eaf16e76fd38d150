#pragma once

#include <QString>
#include <QUrl>

// Tells the user that an export was saved, and shows saved files.
class RecordingExportNotifier {
public:
  virtual ~RecordingExportNotifier() = default;
  // Posts "Export Complete" with "<file name> has been saved." when the
  // desktop lets the application notify; clicking it reveals the file.
  virtual void notifySuccess(const QUrl &fileURL) = 0;
  // Shows the file selected in the file manager; opens its folder when the file is gone.
  virtual void reveal(const QString &path) = 0;
};
