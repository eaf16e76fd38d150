#pragma once

#include <QLoggingCategory>
#include <QString>

// Diagnostics go through one logging category per folder ("glimmora.capture",
// declared in that folder's <Folder>Log.h), so that QT_LOGGING_RULES filters
// them and tests can expect a message. `logLine` adds the application's
// "[Glimmora] " prefix; `logPlain` writes the text as given (some lines have
// their own fixed wording); `logWarning` is a prefixed line at warning level.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

// The category as Q_DECLARE_LOGGING_CATEGORY declares it: logLine(lcCapture, ...).
using LogCategory = const QLoggingCategory &(*)();

void logLine(LogCategory category, const QString &message);
void logPlain(LogCategory category, const QString &message);
void logWarning(LogCategory category, const QString &message);
