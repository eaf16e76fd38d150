#include "annotation/widgets/AnnotationEditorWorkspaceBackground.h"

#include "platform/Appearance.h"
#include "support/HeldPool.h"
#include "support/ReferenceImage.h"
#include "ui/AppearanceScope.h"
#include "ui/EditorHeader.h"
#include "ui/EditorMark.h"
#include "ui/EditorPanel.h"
#include "ui/EditorSection.h"
#include "ui/EditorToast.h"
#include "ui/EditorToolTip.h"
#include "ui/GlassIconButton.h"
#include "ui/InspectorSlider.h"
#include "ui/Palette.h"
#include "ui/RenderSheet.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

class WorkspaceBackground : public testing::Test {
protected:
  void SetUp() override { Appearance::shared().forceReducedMotion(true); }
  void TearDown() override { Appearance::shared().forceReducedMotion(std::nullopt); }
};

std::set<std::pair<double, double>> centres(const QPainterPath &path, qreal radius) {
  std::set<std::pair<double, double>> result;
  for (const QPolygonF &polygon : path.toSubpathPolygons()) {
    const QPointF c = polygon.boundingRect().center();
    EXPECT_NEAR(polygon.boundingRect().width(), 2 * radius, 1e-6);
    result.insert({std::round(c.x() * 1000) / 1000, std::round(c.y() * 1000) / 1000});
  }
  return result;
}

}  // namespace

TEST_F(WorkspaceBackground, DotGridCentresIncludeTheFarEdges) {
  const QPainterPath path = AnnotationEditorWorkspaceBackground::dotPath(QSizeF(100, 50), 20, 1);
  std::set<std::pair<double, double>> expected;
  for (double x : {10, 30, 50, 70, 90})
    for (double y : {10, 30, 50}) expected.insert({x, y});
  EXPECT_EQ(centres(path, 1), expected);
}

TEST_F(WorkspaceBackground, DotGridSmallerThanHalfASpacingHasNoDots) {
  EXPECT_TRUE(AnnotationEditorWorkspaceBackground::dotPath(QSizeF(9, 400), 20, 1).isEmpty());
}

TEST_F(WorkspaceBackground, DotGridWithSpacingZeroOrLessDrawsNothingInsteadOfLoopingForever) {
  for (const qreal spacing : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()})
    EXPECT_TRUE(AnnotationEditorWorkspaceBackground::dotPath(QSizeF(100, 100), spacing, 1).isEmpty()) << spacing;
  AnnotationEditorWorkspaceBackground zero(0, 1);
  zero.resize(50, 50);
  const QImage drawn = zero.grab().toImage();
  EXPECT_EQ(drawn.pixelColor(25, 25).rgb(), Palette::editorGround().resolve(&zero).rgb());
}

TEST_F(WorkspaceBackground, DotsTakeTheirAppearanceColours) {
  for (const bool dark : {false, true}) {
    AnnotationEditorWorkspaceBackground ground(20, 3);
    AppearanceScope::setForcedDark(&ground, dark);
    ground.resize(40, 40);
    const QImage drawn = ground.grab().toImage();
    const QColor centre = drawn.pixelColor(10, 10);
    const QColor between = drawn.pixelColor(20, 20);
    EXPECT_EQ(between.rgb(), Palette::editorGround().resolve(dark).rgb());
    // Dark dots on the light ground, light dots on the dark ground.
    if (dark) {
      EXPECT_GT(centre.lightness(), between.lightness());
    } else {
      EXPECT_LT(centre.lightness(), between.lightness());
    }
  }
}

TEST_F(WorkspaceBackground, APartialRepaintOfTheDotsMatchesTheWholePicture) {
  AnnotationEditorWorkspaceBackground ground(18, 1.15);
  ground.resize(200, 150);
  const QImage whole = ground.grab().toImage();
  // Parts on and between dots, at an edge and cutting dots in half.
  for (const QRect part : {QRect(40, 30, 50, 40), QRect(0, 0, 9, 9), QRect(150, 100, 50, 50), QRect(17, 5, 3, 140)}) {
    const QImage repainted = ground.grab(part).toImage();
    ASSERT_EQ(repainted.size(), part.size());
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x)
        ASSERT_EQ(repainted.pixel(x, y), whole.pixel(part.x() + x, part.y() + y))
            << part.x() + x << "," << part.y() + y << " of " << part.x() << "," << part.y();
  }
}

// A window's first paint makes the dots' picture and copies it in parts around
// the children, all on the painting thread: Qt's pool, which hands out a tall
// fill's rows and sleeps until they are done, may be busy with the pictures
// of the panels over it.
TEST_F(WorkspaceBackground, PaintsAWindowsWorthOfDotsWithoutWaitingForThePool) {
  AnnotationEditorWorkspaceBackground ground(20, 1);
  ground.resize(1180, 760);
  const QRegion parts = QRegion(0, 0, 1180, 52) + QRegion(0, 52, 820, 708) + QRegion(1150, 52, 30, 708);
  QImage drawn(ground.size(), QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld([&] { ground.render(&drawn, QPoint(), parts); }));
  const QImage whole = ground.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (const QRect &part : parts)
    EXPECT_TRUE(drawn.copy(part) == whole.copy(part)) << part.x() << "," << part.y();
}

// The kept picture draws exactly what one fill of the dot path over the ground draws,
// and follows a change of size and of appearance on the same workspace.
TEST_F(WorkspaceBackground, TheKeptDotPictureMatchesADirectFillAndFollowsSizeAndAppearance) {
  AnnotationEditorWorkspaceBackground ground(18, 1.15);
  const auto direct = [](QSize size, bool dark) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Palette::editorGround().resolve(dark));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(AnnotationEditorWorkspaceBackground::dotPath(QSizeF(size), 18, 1.15), Palette::editorDots().resolve(dark));
    return image;
  };
  struct Step {
    QSize size;
    bool dark;
  };
  for (const Step step : {Step{{200, 150}, false}, Step{{131, 77}, false}, Step{{131, 77}, true}}) {
    AppearanceScope::setForcedDark(&ground, step.dark);
    ground.resize(step.size);
    const QImage drawn = ground.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = direct(step.size, step.dark);
    ASSERT_EQ(drawn.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        ASSERT_EQ(drawn.pixel(x, y), expected.pixel(x, y)) << x << "," << y << " dark " << step.dark;
  }
}

// At widths where a dot just past the edge is left out, and drawn into
// pictures of other pixel ratios, the dots are the direct fill's pixel for pixel.
TEST_F(WorkspaceBackground, TheDotsMatchADirectFillAtTheEdgesAndOtherPixelRatios) {
  struct Case {
    QSize size;
    qreal ratio;
  };
  for (const Case c : {Case{{116, 80}, 1.0}, Case{{117, 62}, 1.0}, Case{{131, 77}, 2.0}, Case{{100, 45}, 1.5},
                       Case{{90, 61}, 1.25}}) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " at " << c.ratio);
    AnnotationEditorWorkspaceBackground ground(18, 1.15);
    ground.resize(c.size);
    const QSize pixels = (QSizeF(c.size) * c.ratio).toSize();
    QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(c.ratio);
    drawn.fill(Qt::transparent);
    ground.render(&drawn);
    QImage expected(pixels, QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(c.ratio);
    expected.fill(Palette::editorGround().resolve(&ground));
    {
      QPainter painter(&expected);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.fillPath(AnnotationEditorWorkspaceBackground::dotPath(QSizeF(c.size), 18, 1.15),
                       Palette::editorDots().resolve(&ground));
    }
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x) ASSERT_EQ(drawn.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
  }
}

TEST_F(WorkspaceBackground, EditorChromeStandsOnTheDots) {
  const QImage sheet = rendersheet::render(
      QStringLiteral("editor_chrome"),
      [](QWidget *stage) {
        auto *window = new QWidget(stage);
        window->setFixedSize(760, 420);
        auto *ground = new AnnotationEditorWorkspaceBackground(20, 1, window);
        ground->setGeometry(0, 0, 760, 420);
        auto *header = new EditorHeader(QStringLiteral("Glimmora_2024-05-01-10-22-33.png"),
                                        QStringLiteral("Safari · 1440 × 900"), window);
        header->addTrailing(new GlassIconButton(QStringLiteral("square.and.arrow.up"), QStringLiteral("Share"), 32, 13));
        header->addTrailing(new GlassIconButton(QStringLiteral("sidebar.right"), QStringLiteral("Inspector"), 32, 13, true));
        header->setGeometry(0, 0, 420, 52);

        auto *inspector = new QWidget;
        auto *column = new QVBoxLayout(inspector);
        column->setContentsMargins(16, 6, 16, 6);
        column->setSpacing(0);
        column->addWidget(new EditorSection(
            QStringLiteral("Style"), QStringLiteral("Arrow"), std::nullopt, false, 10, 28, 10, std::nullopt, QString(),
            std::nullopt,
            new InspectorSlider(QStringLiteral("Width"), 6, 1, 40, InspectorValueFormat::pixels())));
        column->addWidget(new EditorSection(
            QStringLiteral("Shadow"), std::nullopt, QStringLiteral("Soft"), true, 10, 28, 10, true, QString(), true,
            new InspectorSlider(QStringLiteral("Radius"), 20, 0, 60, InspectorValueFormat::pixels())));
        column->addWidget(new EditorSection(QStringLiteral("Border"), std::nullopt, std::nullopt, true, 10, 28, 10,
                                            false, QString(), false, new QLabel(QStringLiteral("hidden"))));
        column->addStretch(1);
        auto *panel = new EditorPanel(280, 0, inspector, window);
        panel->setGeometry(760 - 288, 44, 288, 376);

        auto *tip = new EditorToolTip(QStringLiteral("Arrow"), QStringLiteral("A"), window);
        tip->move(40, 300);
        auto *tipPlain = new EditorToolTip(QStringLiteral("Crop"), std::nullopt, window);
        tipPlain->move(140, 300);
        auto *toast = new EditorToast(QStringLiteral("I saved the capture."), false, window);
        toast->move(40, 340);
        auto *error = new EditorToast(QStringLiteral("I could not save the capture."), true, window);
        error->move(40, 378);
        auto *mark = new EditorMark(44, Palette::dot(), std::nullopt, window);
        mark->move(300, 300);
        for (QWidget *w : {static_cast<QWidget *>(tip), static_cast<QWidget *>(tipPlain), static_cast<QWidget *>(toast),
                           static_cast<QWidget *>(error)})
          w->resize(w->sizeHint());
        return window;
      },
      {rendersheet::atRest()}, Palette::editorGround());
  EXPECT_TRUE(testsupport::matchesReference(sheet, QStringLiteral("ui/editor_chrome"), {.channelTolerance = 6, .maxBadPixels = 16}));
}
