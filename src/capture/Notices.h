#pragma once

#include <QString>

#include <functional>
#include <optional>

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

// The application-wide way to tell the user what happened, without a window
// or a sound. The mascot installs the presenter that speaks notices or shows
// them in the pill; until then notices only reach the log.
// GUI thread only.
namespace Notices {

using Presenter = std::function<void(const Notice &)>;
void setPresenter(Presenter presenter);
[[nodiscard]] bool hasPresenter();

void show(const Notice &notice);
void show(NoticeKind kind, const QString &title, const std::optional<QString> &detail = std::nullopt,
          const std::optional<QString> &pose = std::nullopt, bool important = false, bool reading = false,
          double seconds = 2.4, std::optional<quint32> displayID = std::nullopt);

// After a still capture was saved: nothing when the annotation editor opens
// instead, else "Captured." with what became of the image.
void captured(const UserDefaults &defaults);

// After a recording was saved: "Recorded m:ss." with the detail that follows
// the switch that opens the Studio.
void recorded(double durationSeconds, const UserDefaults &defaults);

// "m:ss" of a duration rounded to whole seconds, halves away from zero; a
// negative or non-finite duration reads 0:00.
[[nodiscard]] QString formatDuration(double seconds);

}  // namespace Notices
