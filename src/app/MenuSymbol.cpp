#include "MenuSymbol.h"

QIcon menuSymbol(const QString &) { return {}; }
