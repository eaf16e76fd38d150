#pragma once

#include "platform/Result.h"

#include <QString>

// Whether captures can be saved into a folder: a small file is written there
// and removed again. Fails with the system's reason.
[[nodiscard]] Result<void> checkExportFolderWritable(const QString &folder);
