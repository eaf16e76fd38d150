#pragma once

#include "platform/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcStudioModel)
