#pragma once

#include "platform/Log.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStudioLanes)
