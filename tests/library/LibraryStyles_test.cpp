#include "library/widgets/LibraryMark.h"
#include "library/widgets/ToolbarPill.h"

#include "support/HeldPool.h"
#include "ui/AppearanceScope.h"
#include "ui/Palette.h"
#include "ui/RenderSheet.h"

#include <QHBoxLayout>
#include <QPainter>

#include <gtest/gtest.h>

TEST(LibraryMark, StrokesScaleWithTheSizeAndTheDotIsAlwaysTheDotColour) {
  LibraryMark mark(254, Color::fixed(Qt::black));
  AppearanceScope::setForcedDark(&mark, false);
  const QImage drawn = mark.grab().toImage();
  EXPECT_EQ(drawn.pixelColor(192, 192).rgb(), Palette::dot().resolve(false).rgb());
  EXPECT_EQ(drawn.pixelColor(44, 85).rgb(), QColor(Qt::black).rgb());
  EXPECT_EQ(LibraryMark(22).sizeHint(), QSize(22, 22));
}

// Painted on the GUI thread without waiting for Qt's pool, which thumbnails
// may be keeping busy: the toolbar's pills are as tall as the toolbar's 32 points.
TEST(ToolbarPill, PaintsTheCapsuleInTheLibraryControlColours) {
  for (const bool dark : {false, true}) {
    QWidget context;
    AppearanceScope::setForcedDark(&context, dark);
    QImage image(120, 46, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld(
        [&] { ToolbarPill::paint(painter, QRectF(10, 6, 100, 32), &context); }))
        << dark;
    painter.end();
    const QColor middle = image.pixelColor(60, 19);
    const QColor expected = Palette::libraryControl().resolve(dark);
    EXPECT_NEAR(middle.alphaF(), expected.alphaF(), 0.03) << dark;
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);  // nothing beyond the soft shadow
  }
}

TEST(LibraryStyles, Pictures) {
  class PillDemo final : public QWidget {
  public:
    explicit PillDemo(QWidget *parent) : QWidget(parent) { setFixedSize(220, 52); }

  protected:
    void paintEvent(QPaintEvent *) override {
      QPainter painter(this);
      ToolbarPill::paint(painter, QRectF(8, 10, 120, 30), this);
      painter.setPen(Palette::label().resolve(this));
      painter.drawText(QRectF(8, 10, 120, 30), Qt::AlignCenter, QStringLiteral("All Captures"));
    }
  };
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("library_styles"),
      [](QWidget *stage) -> QWidget * {
        auto *row = new QWidget(stage);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new PillDemo(row));
        h->addWidget(new LibraryMark(22, std::nullopt, row));
        h->addWidget(new LibraryMark(44, std::nullopt, row));
        return row;
      },
      {rendersheet::atRest()}, Palette::libraryGround()));
}
