#include "UpdatesLog.h"

Q_LOGGING_CATEGORY(lcUpdates, "glimmora.updates")
