#include "RecordingStudioExportState.h"

bool RecordingStudioExportState::operator==(const RecordingStudioExportState &other) const {
  if (kind != other.kind) return false;
  switch (kind) {
  case Kind::idle: return true;
  case Kind::exporting: return progress == other.progress;
  case Kind::finished: return url == other.url;
  case Kind::failed: return message == other.message;
  }
  return false;
}
