#include "LibraryLog.h"

Q_LOGGING_CATEGORY(lcLibrary, "glimmora.library")
