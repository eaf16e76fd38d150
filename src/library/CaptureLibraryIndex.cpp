#include "CaptureLibraryIndex.h"

CaptureLibraryIndex &CaptureLibraryIndex::shared() {
  static CaptureLibraryIndex *instance = new CaptureLibraryIndex;
  return *instance;
}

void CaptureLibraryIndex::start() {
  if (m_started) return;
  m_started = true;
}
