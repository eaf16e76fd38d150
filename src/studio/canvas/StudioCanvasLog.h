#pragma once

#include <QLoggingCategory>

// The preview's paints ("glimmora.studio.canvas", debug: one line a paint), for measuring playback.
Q_DECLARE_LOGGING_CATEGORY(lcStudioCanvas)
