#pragma once

#include <QString>

#include <optional>

enum class NoticeKind { success, plain, warning, failure };

// The application-wide way to tell the user what happened. Until the mascot
// lands, notices go to the console.
namespace Notices {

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
