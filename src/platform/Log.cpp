#include "Log.h"

#include <cstdio>

void logPlain(const QString &message) {
  const QByteArray bytes = message.toUtf8();
  std::fprintf(stderr, "%s\n", bytes.constData());
  std::fflush(stderr);
}

void logLine(const QString &message) { logPlain(QStringLiteral("[Glimmora] ") + message); }
