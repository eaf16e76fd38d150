#pragma once

#include <QImage>
#include <QRect>

#include <vector>

// Finds where a screen capture holds text, so that the recogniser reads those
// blocks alone: a capture costs in proportion to its text, and a photograph
// or an empty desktop costs next to nothing. A block is a run of lines of
// letter-sized shapes standing in rows on an even ground, with a margin of
// half a line around it.
// Thread-safety: pure functions; any thread.
namespace CaptureTextPreparation {

// The blocks of text of the image, in source pixels, from the top; none for
// an image without text (or without the image module).
[[nodiscard]] std::vector<QRect> textBlocks(const QImage &image);

}  // namespace CaptureTextPreparation
