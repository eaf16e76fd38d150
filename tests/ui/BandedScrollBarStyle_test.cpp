#include "ui/BandedScrollBarStyle.h"

#include "support/HeldPool.h"
#include "support/ImageDifference.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A scroll area as tall as a library window, scrolled a third of the way down
// content ten times its height.
struct Scrolled {
  QScrollArea area;
  explicit Scrolled(int scrolledTo = 2500) {
    auto *content = new QWidget;
    content->setFixedSize(300, 8000);
    area.setWidget(content);
    area.resize(320, 800);
    area.show();
    area.verticalScrollBar()->setValue(scrolledTo);
  }
  QScrollBar &bar() { return *area.verticalScrollBar(); }
};

QImage drawn(QScrollBar &bar, const QRegion &region, qreal ratio = 1) {
  QImage image((QSizeF(bar.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  bar.render(&image, QPoint(), region);
  return image;
}

}  // namespace

// Held, Qt's pool keeps a tall bar drawn whole waiting; banded, the bar is
// drawn on the painting thread with the pixels the application's style draws:
// whole, in a repaint of parts of it, with its handle at the top, within and
// at the bottom; and rendered into a picture at twice its scale.
TEST(BandedScrollBarStyle, DrawsTheStylesBarWithoutWaitingForThePool) {
  for (const int scrolledTo : {0, 2500, 7200}) {
    Scrolled plain(scrolledTo);
    Scrolled banded(scrolledTo);
    BandedScrollBarStyle::applyTo(banded.area);
    ASSERT_GT(banded.bar().height(), 600);
    const int width = banded.bar().width();
    const QRegion whole(banded.bar().rect());
    const QRegion parts = QRegion(0, 0, width, 200) + QRegion(0, 300, width / 2, 430) + QRegion(0, 760, width, 38);
    for (const QRegion &region : {whole, parts})
      for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "at " << scrolledTo << ", " << region.rectCount() << " rectangles, ratio "
                                        << ratio);
        QImage image;
        if (ratio == 1)
          EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld([&] { image = drawn(banded.bar(), region, ratio); }));
        else  // rendered at twice its screen's scale, the bar is drawn whole, as the style draws it
          image = drawn(banded.bar(), region, ratio);
        EXPECT_EQ(testsupport::largestChannelDifference(image, drawn(plain.bar(), region, ratio)), 0);
      }
  }
  Scrolled plain;
  EXPECT_FALSE(testsupport::endsWhileThePoolIsHeld([&] { (void)drawn(plain.bar(), QRegion(plain.bar().rect())); }, 300))
      << "drawn whole, the bar did not go to the pool here";
}

// The bar's parts lie where the style puts them, and it asks for the same size.
TEST(BandedScrollBarStyle, LeavesTheStylesMeasuresAsTheyAre) {
  Scrolled plain;
  Scrolled banded;
  BandedScrollBarStyle::applyTo(banded.area);
  QStyleOptionSlider option;
  option.initFrom(&banded.bar());
  option.orientation = Qt::Vertical;
  option.maximum = banded.bar().maximum();
  option.pageStep = banded.bar().pageStep();
  option.sliderPosition = option.sliderValue = banded.bar().value();
  for (const QStyle::SubControl part :
       {QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarGroove, QStyle::SC_ScrollBarAddLine})
    EXPECT_EQ(banded.bar().style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &banded.bar()),
              plain.bar().style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &plain.bar()))
        << part;
  EXPECT_EQ(banded.bar().sizeHint(), plain.bar().sizeHint());
  EXPECT_EQ(banded.bar().geometry(), plain.bar().geometry());
}
