#pragma once

#include <QImage>

#include <functional>
#include <optional>

class UserDefaults;

// Cuts the empty black bar that a display's camera housing leaves at the top
// of a full-display capture. The displays of an X server report no housing
// (a top safe-area inset of 0), so on them nothing is ever cut; the rule is
// kept whole for displays that do report one. Window and area captures are
// never trimmed.
namespace NotchBarTrimmer {

// What a display reports of itself, in points (device-independent pixels).
struct ScreenMetrics {
  double topSafeAreaInset = 0;  // the strip the housing reaches into; 0 without one
  double height = 0;            // the height of the display's frame
};
using MetricsLookup = std::function<std::optional<ScreenMetrics>(quint32 displayID)>;

// The displays as the platform reports them: the screen of the identifier, with no housing.
[[nodiscard]] std::optional<ScreenMetrics> platformMetrics(quint32 displayID);

// True when a capture of the display may lose a strip: trimming is on
// ("trimFullscreenMenuBar") and the display reports a housing. Lets a caller
// skip decoding a file that cannot change.
[[nodiscard]] bool mayTrim(quint32 displayID, const UserDefaults &defaults,
                           const MetricsLookup &metrics = platformMetrics);

// The image without its top strip (and the two seam rows under it) when the
// strip beside the housing is black; nothing when nothing is cut.
[[nodiscard]] std::optional<QImage> trimmingEmptyMenuBar(const QImage &image, quint32 displayID,
                                                         const UserDefaults &defaults,
                                                         const MetricsLookup &metrics = platformMetrics);

}  // namespace NotchBarTrimmer
