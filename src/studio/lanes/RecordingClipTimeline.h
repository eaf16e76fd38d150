#pragma once

#include "media/EditedSource.h"
#include "platform/Result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class JsonReader;

// One clip: a range of the recorded screen movie (source seconds) played at
// a speed-up factor.
struct RecordingClipSegment {
  QUuid id;
  double sourceStart = 0;
  double sourceEnd = 0;
  double speed = 1;

  // The speeds the menus offer, in order; there is no slow motion.
  static const std::vector<double> speedPresets;

  [[nodiscard]] double sourceLength() const;
  // Seconds of the edited result this clip lasts.
  [[nodiscard]] double editorLength() const;

  // "2×", "1.5×", "1.23×".
  [[nodiscard]] static QString speedTitle(double speed);

  [[nodiscard]] QJsonObject toJson() const;
  // Reads "sourceStart"/"sourceEnd" or the older "start"/"end"; nothing is clamped.
  [[nodiscard]] static std::optional<RecordingClipSegment> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                    const QString &path = {});

  bool operator==(const RecordingClipSegment &) const = default;
};

// The recording cut into clips, laid end to end in editor time. The only
// mapping between source time (seconds into the screen movie) and editor time
// (seconds into the edited result). Every holder keeps the normalised form.
// A plain value: safe to copy to any thread.
struct RecordingClipTimeline {
  static constexpr double kShortestClip = 0.12;
  static constexpr double kTolerance = 1e-6;

  std::vector<RecordingClipSegment> segments;

  struct Location {
    int segmentIndex = 0;
    QUuid segmentID;
    double editorStart = 0;
    double offset = 0;
    double sourceTime = 0;
    bool operator==(const Location &) const = default;
  };

  struct Slice {
    QUuid segmentID;
    double sourceStart = 0;
    double sourceEnd = 0;
    double editorStart = 0;
    double editorEnd = 0;
    bool operator==(const Slice &) const = default;
  };

  struct Split;
  struct Range {
    double lower = 0;
    double upper = 0;
    bool operator==(const Range &) const = default;
  };

  [[nodiscard]] RecordingClipTimeline normalized(double sourceDuration) const;
  [[nodiscard]] double duration() const;
  [[nodiscard]] std::optional<Location> location(double editorTime) const;
  [[nodiscard]] std::optional<double> editorTime(double sourceTime) const;
  [[nodiscard]] std::optional<Range> editorRange(const QUuid &segmentID) const;
  [[nodiscard]] std::vector<Slice> slices(double sourceStart, double sourceEnd) const;
  [[nodiscard]] std::optional<Split> split(double editorTime) const;
  [[nodiscard]] RecordingClipTimeline replacing(const RecordingClipSegment &segment) const;
  [[nodiscard]] std::optional<RecordingClipTimeline> deleting(const QUuid &segmentID) const;
  [[nodiscard]] std::optional<RecordingClipTimeline> removingSourceRanges(const std::vector<Range> &ranges) const;
  [[nodiscard]] bool isUnedited(double sourceDuration) const;
  // The index of the segment with that identifier, or -1.
  [[nodiscard]] int indexOf(const QUuid &segmentID) const;

  // One segment over the older trim pair (either may be absent).
  [[nodiscard]] static RecordingClipTimeline legacyTrim(std::optional<double> start, std::optional<double> end,
                                                        double sourceDuration);
  [[nodiscard]] static std::vector<Range> mergedRanges(std::vector<Range> ranges);

  // The clips as the media reader plays them.
  [[nodiscard]] std::vector<EditedSegment> editedSegments() const;

  // The segment array as the edit document stores it under "clips".
  [[nodiscard]] QJsonArray segmentsJson() const;
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static Result<RecordingClipTimeline> fromJson(const QJsonValue &value);

  bool operator==(const RecordingClipTimeline &) const = default;
};

struct RecordingClipTimeline::Split {
  RecordingClipTimeline timeline;
  // The clip that starts at the split point.
  QUuid selectedID;
};
