#include "StudioRenderLog.h"

Q_LOGGING_CATEGORY(lcStudioRender, "glimmora.studio.render")
