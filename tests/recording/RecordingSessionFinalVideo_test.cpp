#include "recording/RecordingSession.h"

#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using testsupport::writeFile;

class FinalVideoTest : public testing::Test {
protected:
  void SetUp() override {
    folder = testsupport::sandboxHome() + QStringLiteral("/final/Glimmora_2025-03-07-14-05-09_3F9A1C.glimmora-rec");
    QDir(folder).removeRecursively();
    writeFile(folder + QStringLiteral("/screen.mov"), "movie");
    session = RecordingSession{QUrl::fromLocalFile(folder)};
  }
  [[nodiscard]] QString movPath() const { return folder + QStringLiteral("/Glimmora_2025-03-07-14-05-09_3F9A1C.mov"); }
  [[nodiscard]] QString mp4Path() const { return folder + QStringLiteral("/Glimmora_2025-03-07-14-05-09_3F9A1C.mp4"); }

  QString folder;
  RecordingSession session;
};

TEST_F(FinalVideoTest, NamesTheFinalVideoAfterTheFolderAndPrefersTheMov) {
  EXPECT_EQ(session.finalURL(VideoExportContainer::mp4).toLocalFile(), mp4Path());
  EXPECT_FALSE(session.existingFinalURL());
  writeFile(mp4Path(), "mp4");
  EXPECT_EQ(session.existingFinalURL()->toLocalFile(), mp4Path());
  writeFile(movPath(), "mov");
  EXPECT_EQ(session.existingFinalURL()->toLocalFile(), movPath());
}

}  // namespace
