#include "ShelfLog.h"

Q_LOGGING_CATEGORY(lcShelf, "glimmora.shelf")
