#pragma once

#include "studio/lanes/RecordingAudioClip.h"
#include "studio/lanes/RecordingCameraLayoutTimeline.h"
#include "studio/lanes/RecordingImageOverlay.h"
#include "studio/lanes/RecordingRedaction.h"
#include "studio/motion/RecordingTextOverlay.h"
#include "studio/motion/ZoomCue.h"

#include <algorithm>
#include <optional>
#include <vector>

// What sets the six lanes apart, for StudioLane and the consistency check.
// Clamping an edited item stays with the model's edit of that lane. The lanes
// clamp what they edit to the recording, not what an opened edit brings (an
// undo may return an item reaching past the end), so that is no invariant here.
//   keepsOrder: items sorted by start;  forbidsOverlap: no two items share time;
//   selectionOutlivesItem: a selection stays when its item goes;
//   itemFault: the name of an invariant of one item it breaks, if any.
namespace StudioLaneTraitsDetail {
template <typename Item>
void orderByStart(std::vector<Item> &items) {
  std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.start < b.start; });
}
template <typename Item>
std::optional<const char *> timedFault(const Item &item) {
  if (!(item.start < item.end)) return "start before end";
  return std::nullopt;
}
}  // namespace StudioLaneTraitsDetail

struct ZoomLaneTraits {
  using Item = ZoomCue;
  static constexpr bool keepsOrder = true;
  static constexpr bool forbidsOverlap = true;
  static constexpr bool selectionOutlivesItem = true;
  static void order(std::vector<Item> &items) { StudioLaneTraitsDetail::orderByStart(items); }
  static std::optional<const char *> itemFault(const Item &item) { return StudioLaneTraitsDetail::timedFault(item); }
};

struct LayoutLaneTraits {
  using Item = RecordingCameraLayoutCue;
  static constexpr bool keepsOrder = true;
  static constexpr bool forbidsOverlap = true;
  static constexpr bool selectionOutlivesItem = true;
  static void order(std::vector<Item> &items) { StudioLaneTraitsDetail::orderByStart(items); }
  static std::optional<const char *> itemFault(const Item &item) { return StudioLaneTraitsDetail::timedFault(item); }
};

// Texts, pictures and pixelate boxes stack: they keep the order they were added in.
struct TextLaneTraits {
  using Item = RecordingTextOverlay;
  static constexpr bool keepsOrder = false;
  static constexpr bool forbidsOverlap = false;
  static constexpr bool selectionOutlivesItem = false;
  static void order(std::vector<Item> &) {}
  static std::optional<const char *> itemFault(const Item &item) { return StudioLaneTraitsDetail::timedFault(item); }
};

struct RedactionLaneTraits {
  using Item = RecordingRedaction;
  static constexpr bool keepsOrder = false;
  static constexpr bool forbidsOverlap = false;
  static constexpr bool selectionOutlivesItem = false;
  static void order(std::vector<Item> &) {}
  static std::optional<const char *> itemFault(const Item &item) { return StudioLaneTraitsDetail::timedFault(item); }
};

struct ImageLaneTraits {
  using Item = RecordingImageOverlay;
  static constexpr bool keepsOrder = false;
  static constexpr bool forbidsOverlap = false;
  static constexpr bool selectionOutlivesItem = false;
  static void order(std::vector<Item> &) {}
  static std::optional<const char *> itemFault(const Item &item) { return StudioLaneTraitsDetail::timedFault(item); }
};

// Audio clips start at editor times and may run past the edit (a cut shortens
// it under them); what they keep is their place in their own file.
struct AudioLaneTraits {
  using Item = RecordingAudioClip;
  static constexpr bool keepsOrder = false;
  static constexpr bool forbidsOverlap = false;
  static constexpr bool selectionOutlivesItem = false;
  static void order(std::vector<Item> &) {}
  static std::optional<const char *> itemFault(const Item &clip) {
    if (!(clip.start >= 0)) return "audio starts in the edit";
    if (!(clip.trimStart >= 0 && clip.trimStart <= clip.trimEnd && clip.trimEnd <= clip.fileDuration + 1e-6))
      return "audio trims within the file";
    return std::nullopt;
  }
};
