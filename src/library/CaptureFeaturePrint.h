#pragma once

#include <QByteArray>

#include <optional>

class QImage;

// A compact image descriptor for finding captures that look alike: colour and
// gradient-orientation histograms over a grid, with a global colour histogram,
// each block normalised. Stored as the bytes of the ".print" file.
// Thread-safety: pure functions; any thread.
namespace CaptureFeaturePrint {

// Nothing for an empty image.
[[nodiscard]] std::optional<QByteArray> make(const QImage &image);

// Smaller is more alike: 0 for equal prints, about 0.1 to 0.3 for captures of
// the same screen with small changes, near 1 or more for unrelated pictures.
// Nothing when either print is damaged or of another format.
[[nodiscard]] std::optional<float> distance(const QByteArray &a, const QByteArray &b);

}  // namespace CaptureFeaturePrint
