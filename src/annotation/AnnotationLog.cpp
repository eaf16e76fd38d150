#include "AnnotationLog.h"

Q_LOGGING_CATEGORY(lcAnnotation, "glimmora.annotation")
