#include "StudioLanesLog.h"

Q_LOGGING_CATEGORY(lcStudioLanes, "glimmora.studio")
