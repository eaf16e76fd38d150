#pragma once

#include "base/Base.h"
#include "top/inner/Inner.h"
// Up to a sub-folder of a layer above.
#include "top/deep/Deep.h"
