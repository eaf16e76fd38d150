#pragma once

#include "platform/Log.h"

#include <QLoggingCategory>

// The exporter's log: "Export rendered totalSeconds=…" and the statistics of
// each export; "Export saved as …" or "Export failed: …" for its file.
Q_DECLARE_LOGGING_CATEGORY(lcStudioExport)
