#include "CropImageFile.h"

#include <QFile>

// A failure leaves the file to the sweep of the temporary folder at the next start.
CropImageFile::~CropImageFile() { QFile::remove(m_url.toLocalFile()); }
