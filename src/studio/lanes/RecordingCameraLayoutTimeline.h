#pragma once

#include "studio/lanes/RecordingCameraLayout.h"
#include "studio/lanes/RecordingClipTimeline.h"

#include <QUuid>

#include <optional>
#include <vector>

// One stretch of the layout lane, in source time.
struct RecordingCameraLayoutCue {
  QUuid id;
  double start = 0;
  double end = 0;
  RecordingCameraLayout layout;

  [[nodiscard]] QJsonObject toJson() const;
  // Every key is required; the layout inside is read leniently.
  [[nodiscard]] static std::optional<RecordingCameraLayoutCue> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                        const QString &path = {});
  bool operator==(const RecordingCameraLayoutCue &) const = default;
};

// A cue placed on the edited timeline.
struct RecordingCameraLayoutTimelineBlock {
  RecordingCameraLayoutCue cue;
  double editorStart = 0;
  double editorEnd = 0;
  bool operator==(const RecordingCameraLayoutTimelineBlock &) const = default;
};

// The camera layout over editor time: the layout at the start and the blended
// changes after it. Built once, then sampled for every frame (no allocation).
struct RecordingCameraLayoutTimeline {
  static constexpr double kBlendDuration = 0.6;

  struct Change {
    double time = 0;
    RecordingCameraLayout from;
    RecordingCameraLayout to;
    double duration = 0;
    bool operator==(const Change &) const = default;
  };

  // Either one layout in force (progress unused, `to` unused) or a blend.
  struct State {
    enum class Kind { settled, transition };
    Kind kind = Kind::settled;
    RecordingCameraLayout from;
    RecordingCameraLayout to;
    double progress = 0;

    [[nodiscard]] static State settled(const RecordingCameraLayout &layout) { return {Kind::settled, layout, layout, 0}; }
    [[nodiscard]] static State transition(const RecordingCameraLayout &from, const RecordingCameraLayout &to,
                                          double progress) {
      return {Kind::transition, from, to, progress};
    }
    // The settled layout (meaningful for settled states).
    [[nodiscard]] const RecordingCameraLayout &layout() const { return from; }
    bool operator==(const State &) const = default;
  };

  RecordingCameraLayout initial;
  std::vector<Change> changes;

  [[nodiscard]] static std::vector<RecordingCameraLayoutTimelineBlock> blocks(
      const std::vector<RecordingCameraLayoutCue> &cues, const RecordingClipTimeline &clipTimeline);
  [[nodiscard]] static RecordingCameraLayoutTimeline build(
      const RecordingCameraLayout &defaultLayout, const std::vector<RecordingCameraLayoutTimelineBlock> &blocks);

  [[nodiscard]] State state(double editorTime) const;
  [[nodiscard]] std::vector<RecordingCameraLayout> layouts() const;
  [[nodiscard]] bool usesCamera() const;
  [[nodiscard]] bool usesCutout() const;

  bool operator==(const RecordingCameraLayoutTimeline &) const = default;
};
