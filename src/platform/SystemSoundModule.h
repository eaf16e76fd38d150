#pragma once

#include <QByteArray>

#include <cstddef>

// The event-sound library (with its decoders) comes in with the first sound
// played, from a module of its own, rather than at start.
struct SystemSoundBackend {
  std::size_t size = sizeof(SystemSoundBackend);
  // Stops the sound `playId` if it still plays, then plays the theme's
  // `file` for the event `eventId` under that id.
  void (*play)(unsigned playId, const QByteArray &eventId, const QByteArray &file);
};

inline constexpr char kSystemSoundModuleName[] = "libglimmora_sound.so";
inline constexpr char kSystemSoundModuleEntry[] = "glimmora_system_sound";
