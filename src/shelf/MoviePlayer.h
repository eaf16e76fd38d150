#pragma once

#include "media/MovieReader.h"
#include "media/SoundOutputClock.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class AudioOutput;
class QThreadPool;
class QTimer;

// Plays one movie: decoding runs on a worker thread a few pictures ahead of
// what is shown (never more than a few pictures and a second of sound are
// held), the sound goes to the default audio output through Qt and is the
// clock the pictures follow; without an audio output the pictures follow the
// wall clock. Seeking shows the picture at the new time at once, also while
// paused. GUI thread; the worker never touches the player's state directly.
class MoviePlayer final : public QObject {
  Q_OBJECT
public:
  explicit MoviePlayer(QObject *parent = nullptr);
  ~MoviePlayer() override;

  // Opens the movie in the background; the first picture follows (or
  // `failed`, also for a movie that ends before its first picture), and
  // playback starts with `autoplay`. A newer call wins.
  void open(const QString &path, bool autoplay);
  void play();
  void pause();
  void togglePlay();
  void seek(MovieMicros time);

  [[nodiscard]] bool isOpen() const;
  [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
  // The time of the picture shown.
  [[nodiscard]] MovieMicros position() const { return m_position; }
  [[nodiscard]] MovieMicros duration() const { return m_duration; }
  [[nodiscard]] QImage frame() const { return m_frame; }
  // True while the movie's sound goes to an audio output.
  [[nodiscard]] bool hasSound() const { return m_sink != nullptr; }
  [[nodiscard]] QString error() const { return m_error; }

Q_SIGNALS:
  void frameChanged();
  void playingChanged();
  // The movie played to its end.
  void finished();
  void failed(const QString &message);

private:
  struct Worker;
  class SoundSource;

  void start(Result<std::unique_ptr<MovieReader>> reader, bool autoplay);
  void tick();
  [[nodiscard]] MovieMicros clock() const;
  // Playing with sound: the time the output has played to.
  [[nodiscard]] MovieMicros soundPlayed() const;
  void startSound();
  void stopSound();
  void releaseSound();
  void leaveAFailedSound();

  std::shared_ptr<Worker> m_worker;
  SoundSource *m_sound = nullptr;
  std::unique_ptr<AudioOutput> m_sink;
  QTimer *m_ticker;
  bool m_isPlaying = false;
  bool m_autoplay = false;
  // Playback time at the last start, seek or pause, and the wall clock since.
  MovieMicros m_base{0};
  qint64 m_startedAtMs = 0;
  qint64 m_soundFramesAtStart = 0;
  mutable SoundOutputClock m_soundClock;
  // Sound frames the paused output holds, read but not heard.
  qint64 m_heldFrames = 0;
  MovieMicros m_position{0};
  MovieMicros m_duration{0};
  MovieMicros m_frameEnd{0};
  quint64 m_generation = 0;
  quint64 m_openRequest = 0;
  bool m_pendingFirst = false;
  bool m_isFinished = false;
  // A picture of this movie has been shown.
  bool m_hasShownPicture = false;
  QImage m_frame;
  QString m_error;
  // Opens movies, one at a time; Qt's painting waits on the global pool.
  std::unique_ptr<QThreadPool> m_opening;
};
