#pragma once

#include "platform/Log.h"

#include <QLoggingCategory>

// The exporter's log: "Export completed totalSeconds=…" and the statistics of each export.
Q_DECLARE_LOGGING_CATEGORY(lcStudioExport)
