#pragma once

#include "media/MovieReader.h"
#include "platform/Result.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One piece of an edit: a range of the source movie played at a speed-up.
struct EditedSegment {
  MovieMicros sourceStart{0};
  MovieMicros sourceEnd{0};
  // 1 ... 8; pictures are skipped and sound is sped up without a change of pitch.
  double speed = 1;

  [[nodiscard]] MovieMicros editorLength() const;
  bool operator==(const EditedSegment &) const = default;
};

// A movie as an edit plays it: the segments laid end to end in editor time.
// Pictures are fetched by editor time (decoding forward, seeking only for
// jumps); sound comes out in order as 48 kHz stereo float, sped-up segments
// through a tempo filter.
// Thread-safety: one thread at a time; frames may be released on any thread.
class EditedSource {
public:
  // `decoderThreads` as MovieReader::Options has it, for the pictures.
  [[nodiscard]] static Result<std::unique_ptr<EditedSource>> open(const QString &path,
                                                                  std::vector<EditedSegment> segments,
                                                                  MovieReader::Streams streams = MovieReader::Streams::both,
                                                                  std::optional<int> decoderThreads = std::nullopt);
  // The edited pictures of `path` with a narration file as their only sound:
  // the narration plays straight from the start of the edit, neither cut nor
  // sped up with the clips, and is cut off where the edit ends.
  [[nodiscard]] static Result<std::unique_ptr<EditedSource>> openWithNarration(const QString &path,
                                                                               std::vector<EditedSegment> segments,
                                                                               const QString &narrationPath);
  ~EditedSource();
  EditedSource(const EditedSource &) = delete;
  EditedSource &operator=(const EditedSource &) = delete;

  [[nodiscard]] MovieMicros duration() const;
  [[nodiscard]] bool hasVideo() const;
  [[nodiscard]] bool hasAudio() const;
  [[nodiscard]] QSize frameSize() const;
  [[nodiscard]] double frameRate() const;

  // The source time shown at an editor time (a boundary belongs to the later
  // segment; times outside the edit are clamped). None for an empty edit.
  // Reads only what open() fixed, so it may run on any thread, also while
  // another thread decodes.
  [[nodiscard]] std::optional<MovieMicros> sourceTime(MovieMicros editorTime) const;

  // The first editor time at which the segment playing at `editorTime` shows
  // `sourceTime`, or that segment's end when it ends before. None for an empty
  // edit. May run on any thread, as sourceTime() may.
  [[nodiscard]] std::optional<MovieMicros> editorTimeReaching(MovieMicros editorTime, MovieMicros sourceTime) const;

  // The picture shown at an editor time; its `time` is the source time.
  [[nodiscard]] std::optional<MovieVideoFrame> videoFrame(MovieMicros editorTime);

  // Sound from the last audio seek (or the start) on; `time` is editor time.
  // None at the end of the edit.
  [[nodiscard]] std::optional<MovieAudioChunk> nextAudioChunk();
  Result<void> seekAudio(MovieMicros editorTime);

  [[nodiscard]] QString lastError() const;

private:
  struct Private;
  explicit EditedSource(std::unique_ptr<Private> d);
  std::unique_ptr<Private> d;
};
