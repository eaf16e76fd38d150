#pragma once

#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/model/StudioLane.h"

#include <QSet>
#include <QString>

#include <optional>

// The invariants an edit keeps, checked after every edit where assertions are
// on (NDEBUG unset: the Debug and test builds); a broken one stops the process
// naming it. Each function gives the name of the first invariant broken, or none.
namespace StudioConsistency {

#ifdef NDEBUG
inline constexpr bool kChecks = false;
#else
inline constexpr bool kChecks = true;
#endif

// Seconds of slack for times computed along different paths.
inline constexpr double kTolerance = 1e-6;

template <typename Traits>
[[nodiscard]] std::optional<QString> laneFault(const std::vector<typename Traits::Item> &items,
                                               const std::optional<QUuid> &selectedID) {
  QSet<QUuid> ids;
  for (const auto &item : items) {
    if (item.id.isNull() || ids.contains(item.id)) return QStringLiteral("unique ids");
    ids.insert(item.id);
    if (const auto fault = Traits::itemFault(item)) return QString::fromUtf8(*fault);
  }
  for (std::size_t i = 1; i < items.size(); ++i) {
    if constexpr (Traits::keepsOrder)
      if (!(items[i - 1].start <= items[i].start)) return QStringLiteral("ordered by start");
    if constexpr (Traits::forbidsOverlap)
      if (!(items[i - 1].end <= items[i].start + kTolerance)) return QStringLiteral("no overlap");
  }
  if constexpr (!Traits::selectionOutlivesItem)
    if (selectedID && !ids.contains(*selectedID)) return QStringLiteral("selection names an item");
  return std::nullopt;
}

template <typename Traits>
[[nodiscard]] std::optional<QString> laneFault(const StudioLane<Traits> &lane) {
  return laneFault<Traits>(lane.items(), lane.selectedID());
}

// The clips of an edit: normalised (ordered source ranges apart from each
// other, each at least the shortest clip, within the source, unique ids), at
// least one when there is a recording, and laid end to end over `duration`.
[[nodiscard]] std::optional<QString> clipFault(const RecordingClipTimeline &clips, double sourceDuration,
                                               double duration);

// Stops the process (qFatal) naming the broken invariant of `where`; nothing without one.
void require(const std::optional<QString> &fault, const char *where);

}  // namespace StudioConsistency
