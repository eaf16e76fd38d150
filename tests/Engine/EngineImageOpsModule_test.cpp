#include "EngineBuilders.h"

#include "Engine/AnnoShapeDrawing.h"
#include "Engine/EngineImageOpsModule.h"
#include "Engine/RedactionEffects.h"
#include "Engine/SceneImageOps.h"
#include "support/LogCapture.h"
#include "support/RefusedModule.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace Engine;
using namespace enginetest;

namespace {

// Black and white squares of 4 pixels: any redaction that lets it through shows.
QImage moduleCheckerboard(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.setPixelColor(x, y, ((x / 4 + y / 4) % 2) ? Qt::black : Qt::white);
  return image;
}

bool isFlat(const QImage &image, const QRect &area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != image.pixel(area.topLeft())) return false;
  return true;
}

AnnoShapeDrawing::Target moduleTarget(const QImage &source) {
  AnnoShapeDrawing::Target target;
  target.pageSize = source.size();
  target.sample = [source](const QRect &r) -> std::optional<QImage> { return source.copy(r.intersected(source.rect())); };
  return target;
}

}  // namespace

TEST(EngineImageOpsModule, LoadsAndRefusesATableOfAnotherBuildOrAMissingFile) {
  ASSERT_NE(engineImageOps(), nullptr);
  // A table of another size is what a module of another build hands out.
  struct OlderTable {
    std::size_t size;
    void *onlyEntry;
  };
  testsupport::LogCapture log;
  EXPECT_EQ(PlatformModule::table<OlderTable>(PlatformModule::kImageOpsModuleName, kEngineImageOpsEntry), nullptr);
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.platform"), QStringLiteral("belongs to another build")));
  struct AbsentTable {
    std::size_t size;
  };
  EXPECT_EQ(PlatformModule::table<AbsentTable>("libglimmora_absent.so", "glimmora_absent"), nullptr);
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.platform"), QStringLiteral("libglimmora_absent.so was not found")));
}

TEST(EngineImageOpsModule, WithoutTheModuleRedactionsStillHideTheirPixels) {
  const QImage board = moduleCheckerboard(120);
  const QRect box(20, 20, 80, 60);
  AnnoDocument doc;
  doc.add({sid("blur"), 20, 20, 0, 1, RedactionProps{RedactionKind::blur, 40, 60, 0}});
  doc.add({sid("pixels"), 60, 20, 0, 1, RedactionProps{RedactionKind::pixelate, 40, 60, 0}});
  QImage drawn = board;
  {
    const testsupport::RefusedModule refused(PlatformModule::kImageOpsModuleName);
    ASSERT_EQ(engineImageOps(), nullptr);
    QPainter painter(&drawn);
    AnnoShapeDrawing::draw(doc, painter, moduleTarget(board));
  }
  // Each half is one flat colour, the mean of black and white squares.
  EXPECT_TRUE(isFlat(drawn, QRect(20, 20, 40, 60)));
  EXPECT_TRUE(isFlat(drawn, QRect(60, 20, 40, 60)));
  EXPECT_NEAR(qGray(drawn.pixel(30, 30)), 128, 2);
  EXPECT_NEAR(qGray(drawn.pixel(90, 70)), 128, 2);
  EXPECT_EQ(drawn.pixel(10, 10), board.pixel(10, 10));
  EXPECT_EQ(drawn.pixel(110, 110), board.pixel(110, 110));
  // The pixelation keeps its documented size.
  {
    const testsupport::RefusedModule refused(PlatformModule::kImageOpsModuleName);
    const auto blocks = RedactionEffects::pixelated(board.copy(box), 0);
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->size(), QSize(5, 4));
    EXPECT_FALSE(RedactionEffects::pixelated(QImage(), 0));
  }
  // Loaded again, the blur is a blur: smooth, not flat.
  const auto blurred = RedactionEffects::blurred(board.copy(box), 0);
  ASSERT_TRUE(blurred);
  EXPECT_FALSE(isFlat(*blurred, blurred->rect()));
}

TEST(EngineImageOpsModule, WithoutTheModuleOtherEffectsReportTheirDocumentedFailure) {
  const testsupport::RefusedModule refused(PlatformModule::kImageOpsModuleName);
  const QImage board = moduleCheckerboard(64);
  QImage mask(8, 8, QImage::Format_Grayscale8);
  mask.fill(200);
  EXPECT_FALSE(RedactionEffects::gaussianBlurred(board, 3));
  EXPECT_TRUE(SceneImageOps::progressivelyBlurred(board, mask, 10, 3).isNull());
  EXPECT_TRUE(SceneImageOps::enlargedMask(mask, QSize(64, 64)).isNull());
  EXPECT_TRUE(SceneImageOps::warped(board, QTransform::fromScale(2, 2), QRect(0, 0, 64, 64)).isNull());
}
