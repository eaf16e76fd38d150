#include "StudioLaneSignals.h"
