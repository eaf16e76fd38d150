#include "MascotLog.h"

Q_LOGGING_CATEGORY(lcMascot, "glimmora.mascot")
