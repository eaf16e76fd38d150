#pragma once

#include "library/CaptureLibraryItem.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class CaptureLibraryThumbnails;
class SpringAnimator;

// Up to three thumbnails fanned on each other, the first on top: card n is
// scaled by 1 − 0.06 n, leans 3.5 n degrees (to the left for odd n) and rises
// 8 n points. A card keeps its place by its capture's id: when the captures
// change, cards move to their new places while new ones fade in and old ones
// fade out, along the morph spring (at once when motion is reduced).
class LibraryCardStack final : public QWidget {
  Q_OBJECT
public:
  explicit LibraryCardStack(CaptureLibraryThumbnails &thumbnails, QWidget *parent = nullptr);
  ~LibraryCardStack() override;

  // Shows the first three of `items`, moving to them when `animated`.
  void setItems(std::vector<CaptureLibraryItem> items, bool animated);
  // The captures shown, front to back, without those on their way out.
  [[nodiscard]] QStringList shownIDs() const;
  // Every card drawn now, those on their way out included.
  [[nodiscard]] QStringList drawnIDs() const;
  [[nodiscard]] bool isMoving() const;
  // The lean of card place `n`; between two places it is mixed.
  [[nodiscard]] static double cardAngle(double n);

  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return QSize(10, 10); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  struct Card {
    CaptureLibraryItem item;
    SpringAnimator *place;     // 0 on top, 1 and 2 behind it
    SpringAnimator *presence;  // 1 shown, 0 gone
    bool leaving;
  };

  void watch(const Card &card);
  void dropGoneCards();

  CaptureLibraryThumbnails &m_thumbnails;
  std::vector<Card> m_cards;
  bool m_arranging = false;
};
