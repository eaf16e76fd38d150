#include "recording/StudioProjectRegistry.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FakeStudioEditor final : public QObject, public StudioProjectEditor {
public:
  explicit FakeStudioEditor(QUrl url) : m_url(std::move(url)) {}
  [[nodiscard]] QUrl sessionURL() const override { return m_url; }
  [[nodiscard]] bool isLoaded() const override { return loaded; }
  [[nodiscard]] bool hasUnsavedChanges() const override { return unsaved; }
  void cancelPendingDraftSave() override {
    if (pendingSave) ++cancelledSaves;
    pendingSave = false;
  }
  Result<void> writeDraftNow() override {
    ++draftWrites;
    if (draftFails) return Result<void>::failure(QStringLiteral("No space left on device"));
    return Result<void>::success();
  }
  [[nodiscard]] QString projectDisplayName() const override { return name; }

  bool loaded = true;
  bool unsaved = false;
  bool pendingSave = false;
  int cancelledSaves = 0;
  int draftWrites = 0;
  bool draftFails = false;
  QString name = QStringLiteral("Demo");

private:
  QUrl m_url;
};

const QUrl kProject = QUrl::fromLocalFile(QStringLiteral("/data/Recordings/A.glimmora-rec"));

TEST(StudioProjectRegistry, FindsLoadedEditorsByTheirStandardisedFolder) {
  StudioProjectRegistry registry;
  EXPECT_FALSE(registry.hasLoadedEditor(kProject));
  FakeStudioEditor loading(kProject), open(kProject);
  loading.loaded = false;
  registry.registerEditor(&loading);
  EXPECT_FALSE(registry.hasLoadedEditor(kProject));
  registry.registerEditor(&open);
  for (const char *spelling : {"/data/Recordings/A.glimmora-rec/", "/data/Recordings/./A.glimmora-rec",
                               "/data/Recordings/x/../A.glimmora-rec", "/data//Recordings/A.glimmora-rec"})
    EXPECT_TRUE(registry.hasLoadedEditor(QUrl::fromLocalFile(QString::fromLatin1(spelling)))) << spelling;
  EXPECT_FALSE(registry.hasLoadedEditor(QUrl::fromLocalFile(QStringLiteral("/data/Recordings/a.glimmora-rec"))));
  open.loaded = false;
  EXPECT_FALSE(registry.hasLoadedEditor(kProject)) << "an editor being torn down no longer counts";
}

// One project reached through a link and through its own path: an editor
// opened on either spelling is the editor of the other.
TEST(StudioProjectRegistry, FindsAnEditorWhicheverLinkItsFolderIsReachedThrough) {
  const QString root = testsupport::sandboxHome() + QStringLiteral("/registry-links");
  const QString folder = root + QStringLiteral("/Recordings/B.glimmora-rec");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Recordings/C.glimmora-rec")));
  ASSERT_TRUE(QFile::link(root + QStringLiteral("/Recordings"), root + QStringLiteral("/Movies")));
  ASSERT_TRUE(QFile::link(folder, root + QStringLiteral("/Latest.glimmora-rec")));
  const QStringList spellings{folder, root + QStringLiteral("/Movies/B.glimmora-rec"),
                              root + QStringLiteral("/Movies/../Movies/B.glimmora-rec/"), root + QStringLiteral("/Latest.glimmora-rec")};
  for (const QString &opened : spellings) {
    StudioProjectRegistry registry;
    FakeStudioEditor editor(QUrl::fromLocalFile(opened));
    registry.registerEditor(&editor);
    for (const QString &asked : spellings)
      EXPECT_TRUE(registry.hasLoadedEditor(QUrl::fromLocalFile(asked))) << opened.toStdString() << " asked as " << asked.toStdString();
    EXPECT_FALSE(registry.hasLoadedEditor(QUrl::fromLocalFile(root + QStringLiteral("/Movies/C.glimmora-rec"))));
  }
}

TEST(StudioProjectRegistry, FlushesDraftsOnceAndCountsUnsavedProjectsOfLiveEditorsOnly) {
  StudioProjectRegistry registry;
  EXPECT_EQ(registry.unsavedProjectCount(), 0);
  registry.flushDrafts();
  FakeStudioEditor kept(kProject);
  kept.unsaved = true;
  kept.pendingSave = true;
  auto freed = std::make_unique<FakeStudioEditor>(kProject);
  freed->unsaved = true;
  registry.registerEditor(&kept);
  registry.registerEditor(&kept);
  registry.registerEditor(freed.get());
  EXPECT_EQ(registry.unsavedProjectCount(), 2);
  freed.reset();
  EXPECT_EQ(registry.unsavedProjectCount(), 1) << "a freed editor is passed over";
  EXPECT_TRUE(registry.flushDrafts().isEmpty());
  EXPECT_EQ(kept.cancelledSaves, 1);
  EXPECT_EQ(kept.draftWrites, 1) << "registered twice, one entry";
  registry.unregisterEditor(&kept);
  EXPECT_EQ(registry.unsavedProjectCount(), 0);
}

TEST(StudioProjectRegistry, AFlushNamesTheProjectsWhoseDraftCouldNotBeWritten) {
  StudioProjectRegistry registry;
  FakeStudioEditor written(kProject), failing(kProject), alsoFailing(kProject);
  failing.draftFails = alsoFailing.draftFails = true;
  failing.name = QStringLiteral("Launch Demo");
  alsoFailing.name = QStringLiteral("Bug Report");
  for (FakeStudioEditor *editor : {&written, &failing, &alsoFailing}) registry.registerEditor(editor);
  EXPECT_EQ(registry.flushDrafts(), (QStringList{QStringLiteral("Launch Demo"), QStringLiteral("Bug Report")}));
  EXPECT_EQ(written.draftWrites, 1);
}

}  // namespace
