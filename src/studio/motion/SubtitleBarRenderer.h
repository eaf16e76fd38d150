#pragma once

#include "studio/transcription/SubtitleTimeline.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// Draws the subtitle bar; the preview and the export both call it, so an
// exported frame shows the bar exactly as the preview did.
namespace SubtitleBarRenderer {

struct BarLayout {
  QRectF barRect;
  double fontSize = 0;
  double cornerRadius = 0;
  int lineCount = 0;
};

// Where the bar of `text` sits on an image canvas; none for a text without width.
[[nodiscard]] std::optional<BarLayout> layout(QSizeF canvas, const QString &text, const SubtitleBarStyle &style);

// The cue text in white, or with a karaoke line the spoken, coming and
// active words in their colours.
void draw(QPainter &painter, QSizeF canvas, const QString &cueText,
          const std::optional<KaraokeTimeline::Line> &karaoke, const SubtitleBarStyle &style);

}  // namespace SubtitleBarRenderer
