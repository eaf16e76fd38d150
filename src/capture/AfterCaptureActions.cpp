#include "AfterCaptureActions.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

QString title(AfterCaptureAction action) {
  switch (action) {
  case AfterCaptureAction::showOverlay: return QCoreApplication::translate("AfterCaptureAction", "Show the preview card");
  case AfterCaptureAction::copy: return QCoreApplication::translate("AfterCaptureAction", "Copy to the clipboard");
  case AfterCaptureAction::save: return QCoreApplication::translate("AfterCaptureAction", "Save to the folder");
  case AfterCaptureAction::annotate: return QCoreApplication::translate("AfterCaptureAction", "Open the annotation editor");
  case AfterCaptureAction::pin: return QCoreApplication::translate("AfterCaptureAction", "Pin to the screen");
  case AfterCaptureAction::openVideoEditor: return QCoreApplication::translate("AfterCaptureAction", "Open in Studio");
  }
  return {};
}

bool defaultValue(AfterCaptureAction action) {
  return action == AfterCaptureAction::showOverlay || action == AfterCaptureAction::openVideoEditor;
}

QString storageKey(AfterCaptureAction action, AfterCaptureType type) {
  if (type == AfterCaptureType::screenshot) {
    if (action == AfterCaptureAction::copy) return QStringLiteral("autoCopyScreenshotsToClipboard");
    if (action == AfterCaptureAction::save) return GlimmoraPreferenceKeys::kAutoSaveScreenshots;
  }
  return QStringLiteral("afterCapture.") + enumName(type) + QLatin1Char('.') + enumName(action);
}

namespace AfterCaptureActions {

bool isEnabled(AfterCaptureAction action, AfterCaptureType type, const UserDefaults &defaults) {
  const QString key = storageKey(action, type);
  if (const auto value = defaults.object(key)) return UserDefaults::boolFromValue(*value);
  return defaultValue(action);
}

}  // namespace AfterCaptureActions
