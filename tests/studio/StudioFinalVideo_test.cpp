#include "studio/export/StudioFinalVideo.h"

#include "recording/RecordingSession.h"

#include "support/FakeEditDocumentNormalizer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

QJsonObject editDocument(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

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
  [[nodiscard]] QString stampPath() const { return folder + QStringLiteral("/render.json"); }
  QString rendered(const QString &name, const QByteArray &bytes = "rendered") {
    const QString path = testsupport::sandboxHome() + QStringLiteral("/renders/") + name;
    writeFile(path, bytes);
    return path;
  }

  QString folder;
  RecordingSession session;
};

struct InstallCase {
  const char *name;
  const char *renderedName;
  bool movTarget;
};

class FinalVideoInstall : public FinalVideoTest, public testing::WithParamInterface<InstallCase> {};

TEST_P(FinalVideoInstall, MovesTheRenderIntoPlaceUnderItsContainersName) {
  writeFile(movPath(), "old mov");
  writeFile(mp4Path(), "old mp4");
  const QString source = rendered(QString::fromUtf8(GetParam().renderedName));
  const auto document = editDocument(R"({"style":{"a":1}})");
  const auto installed = StudioFinalVideo::installFinalVideo(session, QUrl::fromLocalFile(source), document);
  ASSERT_TRUE(installed.ok()) << installed.errorMessage().toStdString();
  const QString target = GetParam().movTarget ? movPath() : mp4Path();
  EXPECT_EQ(installed->toLocalFile(), target);
  EXPECT_EQ(readFile(target), QByteArray("rendered"));
  EXPECT_FALSE(QFileInfo::exists(GetParam().movTarget ? mp4Path() : movPath())) << "the other container goes";
  EXPECT_FALSE(QFileInfo::exists(source));
  EXPECT_EQ(readFile(stampPath()), QByteArray(R"({"document":{"style":{"a":1}},"layoutVersion":1})"));
}

const InstallCase kInstallCases[] = {
    {"mov", "render.mov", true},
    {"upper_case_mp4", "render.MP4", false},
    {"unknown_extension_is_mov", "render.m4v", true},
};
INSTANTIATE_TEST_SUITE_P(Cases, FinalVideoInstall, testing::ValuesIn(kInstallCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FinalVideoTest, AFailedInstallNeverLeavesAStampVouchingForTheOldVideo) {
  writeFile(movPath(), "old mov");
  StudioFinalVideo::writeRenderStamp(session, editDocument(R"({"style":{"old":true}})"));
  ASSERT_TRUE(QFileInfo::exists(stampPath()));
  const auto installed = StudioFinalVideo::installFinalVideo(
      session, QUrl::fromLocalFile(testsupport::sandboxHome() + QStringLiteral("/renders/missing.mov")), std::nullopt);
  EXPECT_FALSE(installed.ok());
  EXPECT_EQ(readFile(movPath()), QByteArray("old mov"));
  EXPECT_FALSE(QFileInfo::exists(stampPath()));
  EXPECT_FALSE(StudioFinalVideo::freshFinalURL(session, testsupport::FakeEditDocumentNormalizer{}, std::nullopt)) << "without a stamp the old video is not fresh";
}

struct FreshnessCase {
  const char *name;
  const char *renderJson;  // nullptr: no stamp
  const char *given;       // nullptr: no edit document
  bool fresh;
};

class FinalVideoFreshness : public FinalVideoTest, public testing::WithParamInterface<FreshnessCase> {};

TEST_P(FinalVideoFreshness, AVideoServesOnlyTheEditItWasRenderedFrom) {
  writeFile(movPath(), "mov");
  if (GetParam().renderJson) writeFile(stampPath(), GetParam().renderJson);
  const std::optional<QJsonObject> given =
      GetParam().given ? std::optional(editDocument(GetParam().given)) : std::nullopt;
  EXPECT_EQ(StudioFinalVideo::freshFinalURL(session, testsupport::FakeEditDocumentNormalizer{}, given).has_value(), GetParam().fresh);
}

const FreshnessCase kFreshnessCases[] = {
    {"stamp_of_this_edit", R"({"layoutVersion":1,"document":{"style":{"a":1}}})", R"({"style":{"a":1}})", true},
    {"stamp_of_another_edit", R"({"layoutVersion":1,"document":{"style":{"a":2}}})", R"({"style":{"a":1}})", false},
    {"newer_layout_original_aspect", R"({"layoutVersion":2,"document":{"style":{"a":1}}})", R"({"style":{"a":1}})", false},
    {"newer_layout_square_aspect", R"({"layoutVersion":2,"document":{"style":{},"exportAspect":"square"}})",
     R"({"style":{},"exportAspect":"square"})", true},
    {"legacy_document_original", R"({"style":{},"exportAspect":"original"})", R"({"style":{},"exportAspect":"original"})",
     false},
    {"legacy_document_vertical", R"({"style":{},"exportAspect":"vertical9x16"})",
     R"({"style":{},"exportAspect":"vertical9x16"})", true},
    {"only_the_container_changed", R"({"layoutVersion":1,"document":{"style":{},"exportSettings":{"container":"mov"}}})",
     R"({"style":{},"exportSettings":{"container":"mp4"}})", true},
    {"settings_where_there_were_none", R"({"layoutVersion":1,"document":{"style":{}}})",
     R"({"style":{},"exportSettings":{"container":"mp4"}})", false},
    {"no_edit_stamp_without_document", R"({"layoutVersion":1})", nullptr, true},
    {"no_edit_no_stamp", nullptr, nullptr, false},
    {"unreadable_stamp", "{", nullptr, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, FinalVideoFreshness, testing::ValuesIn(kFreshnessCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FinalVideoTest, WithoutAFinalVideoNothingIsFreshAndRemovalIsQuiet) {
  StudioFinalVideo::writeRenderStamp(session, std::nullopt);
  EXPECT_EQ(readFile(stampPath()), QByteArray(R"({"layoutVersion":1})"));
  EXPECT_FALSE(StudioFinalVideo::freshFinalURL(session, testsupport::FakeEditDocumentNormalizer{}, std::nullopt));
  writeFile(mp4Path(), "mp4");
  writeFile(movPath(), "mov");
  StudioFinalVideo::removeFinalVideos(session);
  EXPECT_FALSE(session.existingFinalURL());
  EXPECT_FALSE(QFileInfo::exists(stampPath()));
  StudioFinalVideo::removeFinalVideos(session);
}

}  // namespace
