#pragma once

#include <QString>

// Event sounds of the desktop's sound theme (the freedesktop theme names, such
// as "screen-capture"), played through the desktop's event-sound service.
class SystemSound final {
public:
  // A sound of the theme; invalid when the theme has no file of that name.
  explicit SystemSound(QString eventId);
  ~SystemSound();
  SystemSound(const SystemSound &) = delete;
  SystemSound &operator=(const SystemSound &) = delete;

  [[nodiscard]] bool isValid() const { return !m_file.isEmpty(); }
  [[nodiscard]] QString file() const { return m_file; }

  // Stops a sound of this object that is still playing, then plays it from the start.
  void play();

  // The desktop's warning beep.
  static void beep();

  // Where the theme's file for an event lives; empty when there is none.
  static QString themeFile(const QString &eventId);

private:
  QString m_eventId;
  QString m_file;
  unsigned m_playId;
};
