#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The dock's mapping of editor seconds to points and back. A content x is
// measured from the start of the whole zoomed timeline; a viewport x from the
// left edge of the visible lanes (content x = viewport x + scrollX).
struct StudioTimelineScale {
  double viewportWidth = 1;
  double duration = 0;
  double zoom = 1;

  [[nodiscard]] double contentWidth() const;
  [[nodiscard]] double pointsPerSecond() const;
  [[nodiscard]] double x(double editorTime) const;
  [[nodiscard]] double time(double contentX) const;
  // The editor seconds a lane must draw, 120 points beyond each side.
  [[nodiscard]] std::pair<double, double> visibleRange(double scrollX) const;
  [[nodiscard]] bool isZoomedIn() const { return contentWidth() > viewportWidth + 0.5; }

  bool operator==(const StudioTimelineScale &) const = default;
};

// The kinds of lanes, in their order on screen.
enum class StudioTrack { text, overlay, clips, zooms, layouts, audio };

namespace StudioTracks {
[[nodiscard]] QString rawValue(StudioTrack track);
[[nodiscard]] std::optional<StudioTrack> fromRawValue(const QString &raw);
[[nodiscard]] QString title(StudioTrack track);
[[nodiscard]] double height(StudioTrack track);
[[nodiscard]] QString gutterSymbol(StudioTrack track);
// The visible tracks: the camera layouts only with a camera video.
[[nodiscard]] std::vector<StudioTrack> visible(bool hasCameraVideo);
// Every track with its 4-point gap, and 6 points under the last.
[[nodiscard]] double fullHeight(const std::vector<StudioTrack> &tracks);
// The tracks area for the stored height (0: full), never below 64 unless full is.
[[nodiscard]] double tracksHeight(double stored, double full);
// The top of a track in the lanes block; none when it is not shown.
[[nodiscard]] std::optional<double> top(const std::vector<StudioTrack> &tracks, StudioTrack track);
}  // namespace StudioTracks

// "m:ss" (from an hour on "h:mm:ss") and "mm:ss.s" (minutes not wrapped into
// hours); negative or not finite counts as 0.
[[nodiscard]] QString studioTimecode(double seconds);
[[nodiscard]] QString studioPreciseTimecode(double seconds);

// The dock's zoom and horizontal scroll, kept apart from the widgets.
class StudioTimelineViewState {
public:
  [[nodiscard]] double zoom() const { return m_zoom; }
  [[nodiscard]] double scrollX() const { return m_scrollX; }
  [[nodiscard]] double viewportWidth() const { return m_viewportWidth; }
  [[nodiscard]] StudioTimelineScale scale(double duration) const { return {m_viewportWidth, duration, m_zoom}; }

  // Never below 1 point wide.
  void setViewportWidth(double width);
  // Stored only when it moved by more than 0.01 point.
  bool setScrollX(double x);
  // Within 1 and the largest zoom (240 points a second, 100,000 points in
  // all); a change of 0.0001 or less is not written. True when it changed.
  bool clampZoom(double duration);
  bool setZoom(double zoom, double duration);
  // Scrolls to a content x within the content; gives the new offset.
  double scroll(double contentX, const StudioTimelineScale &scale);
  // Keeps the playhead 48 points inside the view: a third from the left
  // while playing, centred otherwise. True when it scrolled.
  bool followPlayhead(double editorTime, double duration, bool isPlaying);
  [[nodiscard]] static double largestZoom(double duration, double viewportWidth);

private:
  double m_zoom = 1;
  double m_scrollX = 0;
  double m_viewportWidth = 1;
};
