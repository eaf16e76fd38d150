#pragma once

#include "library/CaptureAnalysis.h"
#include "library/CaptureLibraryItem.h"

class LibraryPictures;

#include <QByteArray>
#include <QImage>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// Sorts analysed captures into categories. The rules always give a category
// when a capture is read; a sorter that can do better (an on-device model)
// says so through canSort(), and the index then asks it to sort again.
class CaptureLibrarySorter {
public:
  virtual ~CaptureLibrarySorter() = default;
  // True when sort() can improve on the rules (on-device sorting is available).
  [[nodiscard]] virtual bool canSort() const = 0;
  // Sets the record's category and classifier, perhaps a title and keywords.
  [[nodiscard]] virtual CaptureAnalysis sort(CaptureAnalysis analysis, const CaptureLibraryItem &item) const = 0;
};

// The only sorter here: the rules. No on-device sorting exists on this
// system, so it never offers to sort again.
class CaptureLibraryRuleSorter final : public CaptureLibrarySorter {
public:
  [[nodiscard]] bool canSort() const override { return false; }
  [[nodiscard]] CaptureAnalysis sort(CaptureAnalysis analysis, const CaptureLibraryItem &item) const override;
};

// Reads one capture, through the pictures the application reads with: its
// text, a feature print and a recording's subtitles. Keeps no state and
// writes nothing; runs on the index's worker thread.
namespace CaptureLibraryAnalyzer {

struct Result {
  CaptureAnalysis analysis;
  std::optional<QByteArray> featurePrint;
};

inline constexpr int kMaximumImagePixels = 3200;
inline constexpr int kMaximumFramePixels = 1920;

// Nothing when no image of the capture could be read or `cancelled` was set.
[[nodiscard]] std::optional<Result> read(const LibraryPictures &pictures, const CaptureLibraryItem &item, const std::optional<CaptureAnalysis> &previous,
                                         const std::atomic<bool> *cancelled = nullptr);

// The record sorted again by `sorter`.
[[nodiscard]] CaptureAnalysis sort(const CaptureAnalysis &analysis, const CaptureLibraryItem &item, const CaptureLibrarySorter &sorter);

// The times at which a recording is read: 0 for short or unknown durations,
// else the first `count` of 0, 0.5 and 0.9 of the duration.
[[nodiscard]] std::vector<double> frameTimes(const std::optional<double> &duration, int count);

// The capture's pictures: the image, or up to `framesForVideo` frames of a recording.
[[nodiscard]] std::vector<QImage> readFrames(const LibraryPictures &pictures, const CaptureLibraryItem &item, int framesForVideo, const std::atomic<bool> *cancelled = nullptr);

// Recognised lines of one picture's blocks of text, with boxes in the
// picture's coordinates; nothing is recognised where no block is found.
[[nodiscard]] std::vector<CaptureTextLine> recognizeText(const LibraryPictures &pictures, const QImage &image, const std::atomic<bool> *cancelled = nullptr);

// The subtitle texts of the draft, else the saved edit, joined by spaces.
[[nodiscard]] std::optional<QString> transcript(const RecordingSession &session);

}  // namespace CaptureLibraryAnalyzer
