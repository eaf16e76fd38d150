#pragma once

#include "top/Top.h"
#include "mid/Mid.h"
