#include "library/InterfaceCaptures.h"
#include "support/RefusedModule.h"
#include "support/TestEnvironment.h"
#include "library/CaptureFeaturePrint.h"
#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureTextPreparation.h"
#include "library/LibraryImageOpsModule.h"
#include "library/widgets/CaptureLibraryPictures.h"

#include <QDir>

#include <gtest/gtest.h>

// Without its image module the library reads a capture as showing no text and
// having no print, and reads it fully again once the module loads.
TEST(LibraryImageOpsModule, WithoutTheModuleACaptureReadsAsTextlessAndUnprinted) {
  const CaptureLibraryPictures services;
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/module");
  QDir().mkpath(folder);
  const QImage screen = InterfaceCaptures::make({{QStringLiteral("Lighthouse")}, false, 15});
  const QString path = folder + QStringLiteral("/lighthouse.png");
  ASSERT_TRUE(screen.save(path));
  CaptureLibraryItem item;
  item.id = QStringLiteral("lighthouse");
  item.fileURL = QUrl::fromLocalFile(path);
  item.thumbnailKey = path + QStringLiteral(":1.0");

  {
    const testsupport::RefusedModule refused(PlatformModule::kImageOpsModuleName);
    ASSERT_EQ(libraryImageOps(), nullptr);
    EXPECT_TRUE(CaptureTextPreparation::textBlocks(screen).empty());
    EXPECT_FALSE(CaptureFeaturePrint::make(screen));
    const auto read = CaptureLibraryAnalyzer::read(services, item, std::nullopt);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->analysis.lines.empty());
    EXPECT_FALSE(read->featurePrint);
    EXPECT_FALSE(read->analysis.hasFeaturePrint);
  }

  const auto read = CaptureLibraryAnalyzer::read(services, item, std::nullopt);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->analysis.text().contains(QStringLiteral("Lighthouse"), Qt::CaseInsensitive));
  EXPECT_TRUE(read->featurePrint);
}
