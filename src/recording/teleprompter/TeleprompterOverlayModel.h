#pragma once

#include "recording/teleprompter/TeleprompterScriptLayout.h"

#include <QColor>
#include <QSizeF>

#include <optional>

class QFont;

// What the teleprompter island shows: the script in lines, how far the
// speaker has got and the island's size.
class TeleprompterOverlayModel {
public:
  static constexpr double kLineHeight = 20;
  static constexpr double kExpandedWidth = 320;
  static constexpr double kTextInset = 48;
  static constexpr int kDefaultLineCount = 3;

  struct Notch {
    double width = 0;
    double height = 0;
    bool operator==(const Notch &) const = default;
  };

  std::optional<Notch> notch;  // nothing: the pill at the top edge
  bool isExpanded = false;
  TeleprompterScriptLayout layout;
  int spokenWordCount = 0;
  int visibleLineCount = kDefaultLineCount;
  double expandedWidth = kExpandedWidth;

  // The stored line count brought into 2 ... 5; 0 or absent gives 3.
  [[nodiscard]] static int lineCountFromSetting(qint64 stored);
  [[nodiscard]] static QFont font();
  [[nodiscard]] static QColor accentColor();

  [[nodiscard]] double expandedHeight() const;
  [[nodiscard]] QSizeF islandSize() const;
  // The first visible line: the one of the next word to read, kept so that
  // the last page stays full.
  [[nodiscard]] int topLineIndex() const;
  [[nodiscard]] QColor wordColor(qint64 wordIndex) const;
};
