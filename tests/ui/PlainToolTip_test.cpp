
#include "support/TestEnvironment.h"
#include "ui/GlassIconButton.h"
#include "ui/InspectorTile.h"
#include "ui/PlainToolTip.h"

#include <QTextDocument>

#include <gtest/gtest.h>

TEST(PlainToolTip, OrdinaryTextStaysAsIs) {
  QWidget widget;
  setPlainToolTip(&widget, QStringLiteral("Copy Text"));
  EXPECT_EQ(widget.toolTip(), QStringLiteral("Copy Text"));
  EXPECT_EQ(plainToolTipText(&widget), QStringLiteral("Copy Text"));
}

TEST(PlainToolTip, NamesThatLookLikeMarkupShowAsWritten) {
  const QString title = QStringLiteral("Photo by <b>Jo</b> & <i>Co</i> on Unsplash");
  InspectorTile tile(title, 1.35, false, {}, {}, 8);
  EXPECT_EQ(plainToolTipText(&tile), title);
  // What the tooltip renders is the written text, not bold and italic runs.
  QTextDocument shown;
  shown.setHtml(tile.toolTip());
  EXPECT_EQ(shown.toPlainText(), title);
  GlassIconButton button(QStringLiteral("folder"), QStringLiteral("<h1>Reveal</h1>"), 32, 13);
  EXPECT_EQ(plainToolTipText(&button), QStringLiteral("<h1>Reveal</h1>"));
}
