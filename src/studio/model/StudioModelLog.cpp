#include "StudioModelLog.h"

Q_LOGGING_CATEGORY(lcStudioModel, "glimmora.studio.model")
