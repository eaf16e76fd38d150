#pragma once

#include "recording/PointerCaptureFile.h"

#include <QList>
#include <QSizeF>

#include <optional>

struct PointerSanitizeOptions {
  // The recorded area in points; distances between positions are measured in it.
  QSizeF recordingSize;
  double minimumTravel = 1;    // points
  double maxSampleGap = 0.25;  // seconds
};

// One event of the playback stream of the pointer.
struct PointerStreamEvent {
  enum class Kind { travel, drag, press, release };

  double time = 0;
  double x = 0;
  double y = 0;
  Kind kind = Kind::travel;
  std::optional<qint64> button;
  std::optional<QString> artworkID;

  bool operator==(const PointerStreamEvent &) const = default;
};

struct PointerStream {
  PointerCaptureFile sanitizedCapture;
  QList<PointerStreamEvent> samples;
  QList<PointerArtwork> artwork;
};

// The single gate between recorded input and its uses: cleans a raw capture
// (drops bad and repeated data, spikes and redundant samples) and orders its
// travel and presses into one playback stream. A capture already marked
// sanitised is only turned into a stream. Pure; any thread.
namespace PointerStreamSanitizer {

[[nodiscard]] PointerStream sanitize(const PointerCaptureFile &capture, const PointerSanitizeOptions &options);

}  // namespace PointerStreamSanitizer
