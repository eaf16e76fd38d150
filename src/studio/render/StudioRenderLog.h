#pragma once

#include <QLoggingCategory>

// The camera and screen renderers' log: every fallback to the processor drawing, at debug level.
Q_DECLARE_LOGGING_CATEGORY(lcStudioRender)
