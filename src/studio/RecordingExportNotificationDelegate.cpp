#include "RecordingExportNotificationDelegate.h"

RecordingExportNotificationDelegate &RecordingExportNotificationDelegate::shared() {
  static RecordingExportNotificationDelegate *instance = new RecordingExportNotificationDelegate;
  return *instance;
}
