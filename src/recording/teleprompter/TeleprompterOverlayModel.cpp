#include "TeleprompterOverlayModel.h"

#include <QFont>

#include <algorithm>
#include <cmath>

int TeleprompterOverlayModel::lineCountFromSetting(qint64 stored) {
  if (stored == 0) return kDefaultLineCount;
  return int(std::clamp<qint64>(stored, 2, 5));
}

QFont TeleprompterOverlayModel::font() {
  QFont font;
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  return font;
}

QColor TeleprompterOverlayModel::accentColor() { return QColor(255, 214, 10); }

double TeleprompterOverlayModel::expandedHeight() const {
  const double lines = visibleLineCount * kLineHeight;
  return notch ? notch->height + 6 + lines + 24 : lines + 32;
}

QSizeF TeleprompterOverlayModel::islandSize() const {
  if (isExpanded) return {expandedWidth, expandedHeight()};
  return notch ? QSizeF(notch->width, notch->height) : QSizeF(140, 12);
}

int TeleprompterOverlayModel::topLineIndex() const {
  const int n = spokenWordCount;
  if (n < 1) return 0;
  const QList<int> &lineOfWord = layout.lineOfWord();
  const qsizetype wordCount = lineOfWord.size();
  const qsizetype last = std::clamp<qsizetype>(n - 1, 0, std::max<qsizetype>(wordCount - 1, 0));
  int index = wordCount == 0 ? 0 : lineOfWord[last];
  if (n - 1 < wordCount && (n == wordCount || lineOfWord[n] != lineOfWord[n - 1])) index += 1;
  const int lastTop = std::max<int>(int(layout.lines().size()) - visibleLineCount, 0);
  return std::clamp(index, 0, lastTop);
}

QColor TeleprompterOverlayModel::wordColor(qint64 wordIndex) const {
  const int n = spokenWordCount;
  if (wordIndex == n - 1) return accentColor();
  if (wordIndex < n - 1) return QColor::fromRgbF(1, 1, 1, 0.35f);
  return QColor::fromRgbF(1, 1, 1, 0.95f);
}
