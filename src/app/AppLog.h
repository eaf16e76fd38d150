#pragma once

#include "platform/Log.h"

Q_DECLARE_LOGGING_CATEGORY(lcApp)
// What the application gives back once it goes quiet; debug lines only.
Q_DECLARE_LOGGING_CATEGORY(lcAppMemory)
