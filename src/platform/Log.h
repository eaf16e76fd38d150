#pragma once

#include <QString>

// Console diagnostics. `logLine` adds the application's "[Glimmora] " prefix;
// `logPlain` writes the line as given (some components log without it).
void logLine(const QString &message);
void logPlain(const QString &message);
