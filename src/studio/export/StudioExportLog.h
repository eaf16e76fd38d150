#pragma once

#include "platform/Log.h"

#include <QLoggingCategory>

// The exporter's log: "Export completed totalSeconds=…" when a render ends and
// the statistics of each export; then "Export saved as …" or "Export failed
// after rendering: …" for the file the user gets.
Q_DECLARE_LOGGING_CATEGORY(lcStudioExport)
