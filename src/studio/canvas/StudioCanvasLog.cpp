#include "StudioCanvasLog.h"

Q_LOGGING_CATEGORY(lcStudioCanvas, "glimmora.studio.canvas", QtWarningMsg)
