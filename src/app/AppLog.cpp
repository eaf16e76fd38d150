#include "AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "glimmora.app")
Q_LOGGING_CATEGORY(lcAppMemory, "glimmora.app.memory", QtWarningMsg)
