#pragma once

#include <QString>

#include <optional>

class NoticeSink;
class UserDefaults;

// What a notice is about. `warning` and `error` are treated alike everywhere:
// both count as errors.
enum class NoticeKind { success, info, warning, error };

[[nodiscard]] inline bool isErrorNotice(NoticeKind kind) {
  return kind == NoticeKind::warning || kind == NoticeKind::error;
}

// One thing to tell the user. Title and detail are already localised.
struct Notice {
  NoticeKind kind = NoticeKind::info;
  QString title;
  std::optional<QString> detail;
  // A mascot pose by name; a name that is no pose is ignored.
  std::optional<QString> pose;
  // Lets the notice into the balloon when only notices that matter are spoken.
  bool important = false;
  // An info notice about reading shows the reading pose.
  bool reading = false;
  // The wished display time; the presenter raises it to its minimum.
  double seconds = 2.4;
  // The screen of the pill; none means the active screen.
  std::optional<quint32> displayID;

  bool operator==(const Notice &) const = default;
};

// The notices the capture and the recording finishes tell through a
// NoticeSink. GUI thread only.
namespace Notices {

// After a still capture was saved: nothing when the annotation editor opens
// instead, else "Captured." with what became of the image.
void captured(NoticeSink &notices, const UserDefaults &defaults);

// After a recording was saved: "Recorded m:ss." with the detail that follows
// the switch that opens the Studio.
void recorded(NoticeSink &notices, double durationSeconds, const UserDefaults &defaults);

// "m:ss" of a duration rounded to whole seconds, halves away from zero; a
// negative or non-finite duration reads 0:00.
[[nodiscard]] QString formatDuration(double seconds);

}  // namespace Notices
