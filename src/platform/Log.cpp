#include "Log.h"

Q_LOGGING_CATEGORY(lcPlatform, "glimmora.platform")

namespace {
const QString kPrefix = QStringLiteral("[Glimmora] ");
}

void logPlain(LogCategory category, const QString &message) {
  const QLoggingCategory &c = category();
  if (c.isInfoEnabled()) QMessageLogger(nullptr, 0, nullptr, c.categoryName()).info().noquote() << message;
}

void logLine(LogCategory category, const QString &message) { logPlain(category, kPrefix + message); }

void logWarning(LogCategory category, const QString &message) {
  const QLoggingCategory &c = category();
  if (c.isWarningEnabled()) QMessageLogger(nullptr, 0, nullptr, c.categoryName()).warning().noquote() << kPrefix + message;
}
