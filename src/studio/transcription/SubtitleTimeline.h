#pragma once

#include "studio/transcription/RecordingTranscriptWord.h"

#include <QColor>
#include <QJsonObject>
#include <QSizeF>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

// One caption line, shown while start <= t < end (source seconds).
struct RecordingSubtitleCue {
  QUuid id;
  double start = 0;
  double end = 0;
  QString text;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<RecordingSubtitleCue> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                    const QString &path = {});
  bool operator==(const RecordingSubtitleCue &) const = default;
};

// The captions by time; built once, looked up per frame by binary search.
class SubtitleTimeline {
public:
  SubtitleTimeline() = default;
  explicit SubtitleTimeline(std::vector<RecordingSubtitleCue> cues);

  [[nodiscard]] std::optional<RecordingSubtitleCue> cue(double sourceTime) const;
  [[nodiscard]] const std::vector<RecordingSubtitleCue> &cues() const { return m_cues; }
  bool operator==(const SubtitleTimeline &) const = default;

private:
  std::vector<RecordingSubtitleCue> m_cues;
};

// Which words of the shown caption have been spoken, and which is being spoken.
class KaraokeTimeline {
public:
  struct Line {
    QStringList words;
    std::optional<int> activeIndex;
    int spokenCount = 0;
    bool operator==(const Line &) const = default;
  };

  KaraokeTimeline() = default;
  KaraokeTimeline(std::vector<RecordingSubtitleCue> cues, std::vector<RecordingTranscriptWord> words);

  [[nodiscard]] std::optional<Line> line(double sourceTime) const;

private:
  struct Span {
    double start;
    double end;
  };
  struct CueLine {
    double start;
    double end;
    QStringList words;
    std::vector<Span> timings;
  };
  std::vector<CueLine> m_cues;
};

// The user's settings of the subtitle bar; stored unclamped, clamped when drawn.
struct SubtitleBarStyle {
  double verticalPosition = 0.92;
  double fontScale = 1.0;
  bool highlightsSpokenWord = false;
  bool operator==(const SubtitleBarStyle &) const = default;
};

// The numbers the canvas bar and the exported bar share.
namespace SubtitleBarMetrics {

// The colour of the word being spoken.
[[nodiscard]] QColor karaokeAccent();
[[nodiscard]] double fontSize(QSizeF canvas, double fontScale);
// The widest the text column may be.
[[nodiscard]] double maximumTextWidth(QSizeF canvas, double fontSize);
// The bar's centre, from the top-left corner.
[[nodiscard]] QPointF centre(QSizeF canvas, double verticalPosition);

}  // namespace SubtitleBarMetrics
