#include "StudioExportLog.h"

Q_LOGGING_CATEGORY(lcStudioExport, "glimmora.studio.export")
