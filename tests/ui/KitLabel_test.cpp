#include "ui/Font.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

// The measures a layout asks for follow the text, the font and the wrapping,
// however often they were asked for before.
TEST(KitLabel, MeasuresFollowTheTextTheFontAndTheWrapping) {
  KitLabel label(QStringLiteral("Short"), Font::system(13), Palette::label());
  const QSize short13 = label.sizeHint();
  EXPECT_EQ(label.sizeHint(), short13);
  label.setText(QStringLiteral("A much longer title than before"));
  EXPECT_GT(label.sizeHint().width(), short13.width());
  label.setFont(Font::system(26));
  EXPECT_GT(label.sizeHint().height(), short13.height());

  label.setWraps(true);
  const int oneLine = label.heightForWidth(2000);
  const int narrow = label.heightForWidth(120);
  EXPECT_GT(narrow, oneLine);
  EXPECT_EQ(label.heightForWidth(2000), oneLine);
  // Asked at more widths than it keeps, each still gets its own height.
  for (int width = 60; width <= 2000; width += 97) {
    KitLabel fresh(label.text(), Font::system(26), Palette::label());
    fresh.setWraps(true);
    EXPECT_EQ(label.heightForWidth(width), fresh.heightForWidth(width)) << width;
  }
  EXPECT_EQ(label.heightForWidth(120), narrow);
  label.setText(QStringLiteral("A much longer title than before, and longer again, and then some more words"));
  EXPECT_GT(label.heightForWidth(120), narrow);
  label.setFont(Font::system(13));
  EXPECT_LT(label.heightForWidth(120), narrow);
  label.setWraps(false);
  EXPECT_EQ(label.heightForWidth(120), label.sizeHint().height());
}
