#pragma once

#include <QString>

#include <functional>
#include <optional>

enum class NoticeKind { success, plain, warning, failure };

// One thing to tell the user.
struct Notice {
  NoticeKind kind = NoticeKind::plain;
  QString title;
  std::optional<QString> detail;
  std::optional<QString> pose;
  bool important = false;
  bool reading = false;
  double seconds = 3.0;
  std::optional<quint32> displayID;

  bool operator==(const Notice &) const = default;
};

// The application-wide way to tell the user what happened. Whoever shows
// notices (the mascot, a pill) installs a presenter; without one, notices go
// to the console.
namespace Notices {

using Presenter = std::function<void(const Notice &)>;
void setPresenter(Presenter presenter);

void show(NoticeKind kind, const QString &title, const std::optional<QString> &detail = std::nullopt,
          const std::optional<QString> &pose = std::nullopt, bool important = false, bool reading = false,
          double seconds = 3.0, std::optional<quint32> displayID = std::nullopt);

// After a still capture.
void captured();

// After a recording: "Recorded m:ss." with the detail that follows the Studio switch.
void recorded(double durationSeconds);

// "m:ss" of a duration taken to the nearest whole second.
[[nodiscard]] QString formatDuration(double seconds);

}  // namespace Notices
