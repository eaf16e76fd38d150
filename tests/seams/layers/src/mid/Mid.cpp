#include "Mid.h"

// Up a layer, up to a sub-folder of its own layer, and across to a folder of its own layer.
#include "top/Top.h"
#include "top/deep/Deep.h"
#include "side/Side.h"
// A header of no folder of the tree (a generated one) is not read.
#include "generated/Made.h"
