#pragma once

#include <QString>

// Where the teleprompter's switch, script and size are stored.
namespace TeleprompterPreferenceKeys {
inline const QString kEnabled = QStringLiteral("recordingTeleprompterEnabled");
inline const QString kScript = QStringLiteral("recordingTeleprompterScript");
inline const QString kLineCount = QStringLiteral("recordingTeleprompterLineCount");
}  // namespace TeleprompterPreferenceKeys
