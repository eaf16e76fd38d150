#pragma once

#include "media/EditedSource.h"
#include "media/PlaybackAudioInput.h"
#include "media/PlaybackClock.h"
#include "media/PlaybackPictureFilter.h"
#include "media/SoundOutputClock.h"
#include "platform/Result.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class AudioOutput;
class QThreadPool;
class QTimer;

// Plays an edit of a screen movie (its segments laid end to end, sped-up
// segments showing every n-th picture and their sound sped up without a
// change of pitch), with a camera movie in step and a sound mix.
//
// Pictures are decoded on a worker thread per movie a few pictures ahead of
// what is shown; the sound is mixed on a worker of its own and played through
// Qt's audio output, whose progress is the clock both the screen and the
// camera pictures follow (without an output, the wall clock). Times are
// editor times. Moving to a time shows exactly the picture of that time; a
// move made while an earlier one still decodes replaces it, so skimming never
// queues up. GUI thread; the workers never touch the player's state.
class EditedMoviePlayer final : public QObject {
  Q_OBJECT
public:
  struct Program {
    QString screenPath;
    std::vector<EditedSegment> segments;
    // A narration that replaces the screen movie's sound (neither cut nor sped up).
    std::optional<QString> narrationPath;
    std::optional<QString> cameraPath;
    // Source time at which the camera movie begins: before it the camera
    // holds its first picture.
    MovieMicros cameraOffset{0};
    // Laid-over sound (added clips), mixed with the edit's own.
    std::vector<std::shared_ptr<PlaybackAudioInput>> audioInputs;
    // Gain of the edit's own sound, 0 ... 2.
    double soundGain = 1;
  };

  struct Options {
    // What the pictures follow without a sound output; the monotonic clock when none.
    std::shared_ptr<const PlaybackClock> clock;
    // False keeps the player off the sound output (tests, measurements).
    bool usesSoundOutput = true;
    // Pictures decoded ahead of the one shown, per movie.
    std::size_t lookAhead = 4;
  };

  // The pictures shown now.
  struct Frame {
    QImage screen;
    // Editor time of the screen picture; -1 before the first.
    MovieMicros screenTime{-1};
    QImage camera;
    MovieMicros cameraTime{-1};
  };

  struct Statistics {
    qint64 presentedFrames = 0;
    // The furthest a presented screen picture was from the clock.
    MovieMicros largestOffset{0};
  };

  explicit EditedMoviePlayer(QObject *parent = nullptr);
  explicit EditedMoviePlayer(Options options, QObject *parent = nullptr);
  ~EditedMoviePlayer() override;

  // A program's movies, opened and ready to play.
  class Opened;
  // Opens the program's movies: file and decoder work, and the loading of the
  // sound output's libraries, so it may run on any thread and never touches
  // a player.
  [[nodiscard]] static Result<std::shared_ptr<Opened>> openMovies(Program program);
  // Plays movies opened by openMovies() and moves to `at`. GUI thread.
  void open(std::shared_ptr<Opened> opened, MovieMicros at);
  // Both at once; on a failure the current item stays.
  [[nodiscard]] Result<void> open(Program program, MovieMicros at);
  // Stops and drops the item.
  void close();
  [[nodiscard]] bool hasItem() const;
  [[nodiscard]] MovieMicros duration() const;
  [[nodiscard]] bool hasCamera() const;
  // The program has sound of its own to play (its edit's or a narration).
  [[nodiscard]] bool hasSound() const;
  // The clock is Qt's audio output rather than the wall clock.
  [[nodiscard]] bool followsSoundOutput() const;

  void play();
  void pause();
  [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
  // Moves to a time (clamped to the edit); exact picture, superseding an
  // earlier move still in progress.
  void seek(MovieMicros time);
  // The clock while playing; the last move's time otherwise.
  [[nodiscard]] MovieMicros position() const;
  // The time of the last move.
  [[nodiscard]] MovieMicros requestedPosition() const { return m_requested; }
  void setSoundGain(double gain);
  // Filters for the pictures decoded from now on (none: unchanged), kept
  // across items; the picture on show is not redrawn until the next move.
  void setScreenFilter(std::shared_ptr<PlaybackPictureFilter> filter);
  void setCameraFilter(std::shared_ptr<PlaybackPictureFilter> filter);
  [[nodiscard]] bool hasScreenFilter() const { return m_screenFilter != nullptr; }
  [[nodiscard]] bool hasCameraFilter() const { return m_cameraFilter != nullptr; }

  [[nodiscard]] const Frame &frame() const { return m_frame; }
  [[nodiscard]] Statistics statistics() const { return m_statistics; }
  void resetStatistics() { m_statistics = {}; }

  // The camera time shown at a source time: before the offset, the first picture.
  [[nodiscard]] static MovieMicros cameraTime(MovieMicros sourceTime, MovieMicros cameraOffset);

Q_SIGNALS:
  void frameChanged();
  // The clock reached the end of the edit; the player has paused there.
  void ended();

private:
  class PictureFeed;
  class SoundFeed;
  class SoundDevice;

  void tick();
  // Starts the output on the sound from m_base; stopping drops what it holds.
  void startSoundOutput();
  void stopSoundOutput();
  void leaveAFailedSoundOutput();
  void present(bool firstOnly);

  Options m_options;
  std::shared_ptr<PlaybackPictureFilter> m_screenFilter;
  std::shared_ptr<PlaybackPictureFilter> m_cameraFilter;
  std::unique_ptr<PictureFeed> m_screen;
  std::unique_ptr<PictureFeed> m_camera;
  std::shared_ptr<SoundFeed> m_sound;
  SoundDevice *m_soundDevice = nullptr;
  std::unique_ptr<AudioOutput> m_sink;
  QTimer *m_ticker;
  // Where an old item's threads stop and its movies close: off Qt's global
  // pool, whose threads the raster engine's fills wait for while painting.
  std::unique_ptr<QThreadPool> m_retiring;
  MovieMicros m_duration{0};
  MovieMicros m_base{0};
  // Editor time of the first sound the feed made since it last started.
  MovieMicros m_soundBase{0};
  mutable SoundOutputClock m_soundClock;
  MovieMicros m_requested{0};
  double m_wallStart = 0;
  bool m_isPlaying = false;
  bool m_hasSound = false;
  bool m_awaitingFirst = false;
  // Paused, the output is suspended holding the sound that follows m_base.
  bool m_soundHeld = false;
  Frame m_frame;
  Statistics m_statistics;
};
