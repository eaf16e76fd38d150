#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace render {

class StudioCameraMatteGenerator;

// The person masks of a whole camera movie, computed once and kept as a movie
// of their own beside it ("camera-matte-v1.mov", written as
// "camera-matte.partial.mov" and renamed when whole). With it goes a note of
// the camera movie it was made from (its size, modification time and a hash
// of its first bytes), so that a replaced camera movie makes it stale.
// Frames carry the camera frames' own times; a frame without a mask is left out.
class StudioCameraMatteMovie final {
public:
  StudioCameraMatteMovie() = delete;

  static constexpr char kMatteName[] = "camera-matte-v1.mov";
  static constexpr char kPartialName[] = "camera-matte.partial.mov";
  static constexpr char kNoteName[] = "camera-matte-v1.json";

  // The matte movie beside a camera movie.
  [[nodiscard]] static QString matteMoviePath(const QString &cameraPath);
  // The size a camera movie of `width` × `height` is read at: at most 384 rows, an even width.
  [[nodiscard]] static std::pair<int, int> decodeSize(int width, int height);
  // Whether an up-to-date matte movie exists for the camera movie.
  [[nodiscard]] static bool isComplete(const QString &cameraPath);
  // Writes the matte movie with `generator`; false when it failed, was
  // cancelled or found no person (no partial file remains, an older finished
  // file stays). Blocks; checks `cancel` before every frame.
  static bool generate(const QString &cameraPath, StudioCameraMatteGenerator &generator,
                       const std::atomic<bool> &cancel);
  // The same, asking `cancelled` before every frame.
  static bool generate(const QString &cameraPath, StudioCameraMatteGenerator &generator,
                       const std::function<bool()> &cancelled);
};

}  // namespace render
