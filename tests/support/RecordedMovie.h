#pragma once

// Screen movies made by our own recorder's writer, the way a recording makes
// them: a variable frame rate (sixty frames a second while the screen moves,
// one a second while it is still), system sound and microphone as two AAC
// tracks, any size an area can be dragged to. Each picture carries its frame
// index as a bar code, so a test can tell which recorded frame it is shown,
// and flashes of colour come with a tone on each sound track at the same
// instant.

#include "platform/Result.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <vector>

namespace recordedmovie {

// A stretch of movie time, in seconds.
struct Span {
  double start = 0;
  double end = 0;
  [[nodiscard]] bool contains(double time) const { return time >= start && time < end; }
};

struct Recipe {
  QSize size{1020, 480};
  double seconds = 3;
  // Where the screen moves; elsewhere it is still.
  std::vector<Span> moving{{0, 1e9}};
  double movingRate = 60;
  // A capture's uneven pace: each moving frame but the first after a change
  // comes this share of the moving interval early or late, in turn.
  double movingJitter = 0;
  double stillRate = 1;
  bool systemAudio = true;
  bool microphone = true;
  // Moments at which the picture turns kFlashColour and both tracks sound
  // their tone, for kFlashSeconds.
  std::vector<double> flashes;
  double systemToneHz = 660;
  double microphoneToneHz = 1320;
  // Stretches in which a sound source delivers nothing (a stalled capture).
  std::vector<Span> systemGaps;
  std::vector<Span> microphoneGaps;
};

inline constexpr double kFlashSeconds = 0.25;
inline constexpr float kToneLevel = 0.5f;
inline const QColor kFlashColour{255, 0, 255};
// Bits of the frame index along the bottom of the picture; the pictures of a
// movie narrower than kBarcodeBits pixels carry none.
inline constexpr int kBarcodeBits = 12;

struct Recorded {
  QString path;
  // The movie time of every frame written, in order.
  QList<double> frameTimes;
  // The index of the frame shown at a movie time: the last one starting at or before it.
  [[nodiscard]] int frameShownAt(double time) const;
};

// Records `recipe` into `path` (its folder is made) and waits until the movie is closed.
[[nodiscard]] Result<Recorded> record(const QString &path, const Recipe &recipe);

// A recording made once per test process and name, in the sandbox's "recorded"
// folder: recorded once per test run where the run names a folder for it
// (GLIMMORA_TEST_SHARED_MOVIES), and copied from there.
[[nodiscard]] const Recorded &shared(const QString &name, const Recipe &recipe);

// The background of the picture at a movie time: a colour per second, or the flash.
[[nodiscard]] QColor backgroundAt(const Recipe &recipe, double time);
// The picture of frame `index`, shown from movie time `time`.
[[nodiscard]] QImage framePicture(const Recipe &recipe, int index, double time);
// Reads the bar code back from a decoded picture of the movie's size; -1 when it has none.
[[nodiscard]] int frameIndex(const QImage &picture);

// When a tone of `hz` first sounds in `samples` (interleaved, `channels` wide,
// the first at time `start`) at or after `from`, within about a millisecond,
// measured over 5 ms windows; -1 when its amplitude never reaches a quarter
// of kToneLevel. Other tones mixed in do not count.
[[nodiscard]] double toneOnset(const std::vector<float> &samples, int channels, int sampleRate, double start, double hz,
                               double from = 0);

}  // namespace recordedmovie
