#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

// Event sounds of the desktop's sound theme (the freedesktop theme names, such
// as "screen-capture"), played through the desktop's event-sound service.
class SystemSound final {
public:
  // Plays `file` for `eventId` under `playId`, stopping that id's sound first.
  using Player = std::function<void(unsigned playId, const QByteArray &eventId, const QByteArray &file)>;

  // A sound of the theme; invalid when the theme has no file of that name.
  // Played through the desktop's event-sound service unless told otherwise.
  explicit SystemSound(QString eventId, Player player = &SystemSound::playThroughService);
  ~SystemSound();
  SystemSound(const SystemSound &) = delete;
  SystemSound &operator=(const SystemSound &) = delete;

  [[nodiscard]] bool isValid() const { return !m_file.isEmpty(); }
  [[nodiscard]] QString file() const { return m_file; }

  // Stops a sound of this object that is still playing, then plays it from
  // the start. Returns at once: the sound service is asked, and its answer
  // awaited, on a thread of this sound's own, in the order of the calls.
  void play();

  // The desktop's warning beep.
  static void beep();

  // Where the theme's file for an event lives; empty when there is none.
  static QString themeFile(const QString &eventId);

  // Through the event-sound module, loaded at the first play; silent without it.
  static void playThroughService(unsigned playId, const QByteArray &eventId, const QByteArray &file);

private:
  QString m_eventId;
  QString m_file;
  unsigned m_playId;
  Player m_play;
  std::unique_ptr<QThreadPool> m_player;
};
