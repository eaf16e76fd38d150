#pragma once

#include "media/MovieWriter.h"
#include "studio/exportsettings/VideoCompressionSettings.h"

#include <QSize>
#include <QSizeF>
#include <QString>

// How the settings of an export become the movie: its pixel size, frame rate,
// bit rate and the writer's settings. Pure functions; any thread.
namespace StudioExportEncoding {

// Exports never fall below this many bits per second.
inline constexpr qint64 kMinimumBitRate = 2'500'000;
// Key frames at least every this many seconds, so that players can seek.
inline constexpr int kKeyFrameSeconds = 2;
// The sound of every export: AAC, 48 kHz stereo at 192 kbit/s.
inline constexpr int kAudioSampleRate = 48000;
inline constexpr int kAudioChannels = 2;
inline constexpr qint64 kAudioBitRate = 192000;

// The movie's pixel size for a canvas (pixels of the edited canvas) and the
// resolution setting: only the height is capped (1080, 720, 480); each side
// rounded (halves away from zero), made even and at least 2. A side that is
// not positive gives 1920 × 1080 without a cap.
[[nodiscard]] QSize outputSize(QSizeF canvasSize, VideoCompressionResolution resolution);
// Pixels × 3.2 (high), 2.1 (medium) or 1.25 (low), at least kMinimumBitRate.
[[nodiscard]] qint64 averageBitRate(int width, int height, VideoCompressionQuality quality);
// 30 for fps30; 60 otherwise, also when none was chosen.
[[nodiscard]] int framesPerSecond(const VideoCompressionSettings &settings);
// The encoder's preset for a codec (see the comment in the .cpp for how they were chosen).
[[nodiscard]] QString encoderPreset(VideoCompressionCodec codec);
// Threads decoding a source movie of `picture` while `processors` compose and
// encode: those stages keep every processor busy, and a decoder's frame
// threads would only add pictures in flight and hand-offs between threads.
// One per four processors for a 1080p picture, more in proportion to larger
// pictures; 1 … processors + 1.
[[nodiscard]] int decoderThreads(QSize picture, int processors);
// The writer of an export movie at `path`: the container (mov when none
// was chosen; mp4 with its index at the front), the codec with its preset,
// the bit rate, a key frame every kKeyFrameSeconds, and one AAC track when
// `withAudio`.
[[nodiscard]] MovieWriterSettings writerSettings(const QString &path, const VideoCompressionSettings &settings,
                                                 QSize size, bool withAudio);

}  // namespace StudioExportEncoding
