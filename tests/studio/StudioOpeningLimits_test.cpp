// What a project holds past what the Studio keeps: a name longer than a title
// shows, an edit with more items than a lane holds or with what a newer
// version added. The Studio opens it bounded, keeps the edit as it was
// beside it before anything rewrites it, and says what it left out.
#include "studio/RecordingStudioWindow.h"
#include "studio/StudioModelTestSupport.h"
#include "ui/EditorHeader.h"
#include "ui/KitLabel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>

using namespace studiotest;

namespace {

constexpr int kPlanted = 100'000;
constexpr int kKept = int(RecordingEditDocument::kMaximumLaneItems);

QJsonObject plainEdit() { return RecordingEditDocument{}.toJson(); }

QJsonArray manyZoomCues(int count) {
  QJsonArray cues;
  for (int i = 0; i < count; ++i) {
    ZoomCue cue;
    cue.id = QUuid::createUuid();
    cue.start = i * 0.0001;
    cue.end = cue.start + 0.00005;
    cues.append(cue.toJson());
  }
  return cues;
}

QJsonArray manyClips(int count) {
  QJsonArray clips;
  for (int i = 0; i < count; ++i)
    clips.append(RecordingClipSegment{QUuid::createUuid(), i * 0.0001, i * 0.0001 + 2, 1}.toJson());
  return clips;
}

QByteArray encoded(const QJsonObject &edit) { return QJsonDocument(edit).toJson(QJsonDocument::Compact); }

struct PlantedEdit {
  const char *name;
  std::function<QJsonObject()> edit;
  // What the user is told names this.
  const char *told;
  std::function<void(const RecordingEditOmissions &)> check;
};

const std::vector<PlantedEdit> &plantedEdits() {
  static const std::vector<PlantedEdit> edits{
      {"ZoomCuesPastTheLimit",
       [] {
         QJsonObject edit = plainEdit();
         edit["zoomCues"] = manyZoomCues(kPlanted);
         return edit;
       },
       "zoom cues",
       [](const RecordingEditOmissions &o) { EXPECT_EQ(o.beyondLimitIn("zoomCues"), kPlanted - kKept); }},
      {"ClipsPastTheLimit",
       [] {
         QJsonObject edit = plainEdit();
         edit["clips"] = manyClips(kPlanted);
         return edit;
       },
       "clips",
       [](const RecordingEditOmissions &o) { EXPECT_EQ(o.beyondLimitIn("clips"), kPlanted - kKept); }},
      {"FieldsOfANewerVersion",
       [] {
         QJsonObject edit = plainEdit();
         edit["formatVersion"] = 9;
         edit["chapters"] = QJsonArray{QJsonObject{{"title", "Intro"}, {"start", 0}}};
         edit["voiceOver"] = QJsonObject{{"voice", "warm"}};
         return edit;
       },
       "newer version",
       [](const RecordingEditOmissions &o) {
         EXPECT_TRUE(o.isNewerFormat);
         EXPECT_EQ(o.unknownKeyCount, 2);
         EXPECT_EQ(o.unknownKeys, (QStringList{"chapters", "voiceOver"}));
       }},
  };
  return edits;
}

void PrintTo(const PlantedEdit &edit, std::ostream *os) { *os << edit.name; }

class PlantedEdits : public testing::TestWithParam<PlantedEdit> {};

// Nothing is rewritten at opening; the copy kept aside survives the next save,
// and a second opening keeps no second copy.
TEST_P(PlantedEdits, TheEditAsItWasIsKeptBesideItAndWhatWasLeftOutIsTold) {
  ProjectFolder project;
  const QByteArray planted = encoded(GetParam().edit());
  testsupport::writeFile(project.file("edit.json"), planted);
  const QString kept = project.file("edit.json.recovery");

  const auto opened = RecordingEditDocumentFiles::open(project.path());
  ASSERT_TRUE(opened.current);
  GetParam().check(opened.omissions);
  EXPECT_EQ(opened.keptOriginals, QStringList{kept});
  EXPECT_EQ(testsupport::readFile(kept), planted);
  EXPECT_EQ(testsupport::readFile(project.file("edit.json")), planted) << "opening rewrites nothing";
  const QString notice = opened.notice();
  EXPECT_TRUE(notice.contains(QString::fromLatin1(GetParam().told))) << notice.toStdString();
  EXPECT_TRUE(notice.contains(QStringLiteral("\u201cedit.json.recovery\u201d"))) << notice.toStdString();
  EXPECT_TRUE(notice.startsWith(QStringLiteral("I "))) << "the application speaks for itself";

  const auto again = RecordingEditDocumentFiles::open(project.path());
  EXPECT_EQ(again.keptOriginals, QStringList{kept}) << "kept once";
  EXPECT_FALSE(QFileInfo::exists(project.file("edit.json.recovery-2")));

  // Saved as the Studio writes its documents: in this version's format.
  RecordingEditDocument rewritten = *opened.current;
  rewritten.formatVersion = RecordingEditDocument::kCurrentFormatVersion;
  ASSERT_TRUE(RecordingEditDocumentFiles::save(project.path(), rewritten));
  EXPECT_NE(testsupport::readFile(project.file("edit.json")), planted);
  EXPECT_EQ(testsupport::readFile(kept), planted) << "the save did not reach what was kept";
  const auto saved = RecordingEditDocumentFiles::open(project.path());
  EXPECT_TRUE(saved.omissions.isEmpty());
  EXPECT_TRUE(saved.keptOriginals.isEmpty());
  EXPECT_TRUE(saved.notice().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedEdits, testing::ValuesIn(plantedEdits()),
                         [](const auto &info) { return std::string(info.param.name); });

// Whatever already has the name (another document kept aside, a link) stays,
// and the copy takes the next free name.
TEST(PlantedEditFiles, AKeptCopyNeverReplacesWhatHasItsName) {
  ProjectFolder project;
  QJsonObject edit = plainEdit();
  edit["zoomCues"] = manyZoomCues(kKept + 3);
  const QByteArray planted = encoded(edit);
  testsupport::writeFile(project.file("edit.json"), planted);
  testsupport::writeFile(project.file("edit.json.recovery"), "an older edit kept before");
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), project.file("edit.json.recovery-2")));

  const auto opened = RecordingEditDocumentFiles::open(project.path());
  EXPECT_EQ(opened.keptOriginals, QStringList{project.file("edit.json.recovery-3")});
  EXPECT_EQ(testsupport::readFile(project.file("edit.json.recovery-3")), planted);
  EXPECT_EQ(testsupport::readFile(project.file("edit.json.recovery")), "an older edit kept before");
  EXPECT_EQ(QFileInfo(project.file("edit.json.recovery-2")).symLinkTarget(), QStringLiteral("/dev/null"));
  EXPECT_EQ(opened.omissions.beyondLimitIn("zoomCues"), 3);
  EXPECT_TRUE(opened.notice().contains(QStringLiteral("3 zoom cues"))) << opened.notice().toStdString();
}

// The draft too: the document that opens is the one whose omissions are told.
TEST(PlantedEditFiles, ADraftPastTheLimitIsKeptAsideBeforeTheNextDraftReplacesIt) {
  ProjectFolder project;
  project.writeEdit(RecordingEditDocument{});
  QJsonObject draft = plainEdit();
  draft["textOverlays"] = QJsonArray{};
  QJsonArray texts;
  for (int i = 0; i < kKept + 1; ++i) texts.append(QJsonObject{{"start", i}, {"end", i + 1}, {"text", "t"}});
  draft["textOverlays"] = texts;
  testsupport::writeFile(project.file("edit.draft.json"), encoded(draft));

  const auto opened = RecordingEditDocumentFiles::open(project.path());
  EXPECT_EQ(opened.keptOriginals, QStringList{project.file("edit.draft.json.recovery")});
  EXPECT_EQ(opened.omissions.beyondLimitIn("textOverlays"), 1);
  EXPECT_TRUE(opened.notice().contains(QStringLiteral("1 text:"))) << opened.notice().toStdString();
  EXPECT_FALSE(QFileInfo::exists(project.file("edit.json.recovery"))) << "the saved edit lost nothing";
}

class OpeningLimits : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
};

TEST_F(OpeningLimits, TheModelOpensWhatItKeepsAndSaysWhatItLeftOut) {
  QJsonObject edit = plainEdit();
  edit["zoomCues"] = manyZoomCues(kPlanted);
  edit["clips"] = manyClips(kPlanted);
  const QByteArray planted = encoded(edit);
  testsupport::writeFile(project.file("edit.json"), planted);

  auto model = openedModel(services, project.url());
  ASSERT_TRUE(model->isLoaded());
  EXPECT_EQ(model->zoomCues().size(), std::size_t(kKept));
  ASSERT_TRUE(model->documentNotice());
  const QString notice = *model->documentNotice();
  EXPECT_TRUE(notice.contains(QLocale().toString(kPlanted - kKept) + QStringLiteral(" zoom cues"))) << notice.toStdString();
  EXPECT_TRUE(notice.contains(QLocale().toString(kPlanted - kKept) + QStringLiteral(" clips"))) << notice.toStdString();
  EXPECT_TRUE(notice.contains(QStringLiteral("edit.json.recovery"))) << notice.toStdString();

  // An edit and a save write the document anew, without what was left out; the copy stays.
  model->addText(2);
  ASSERT_TRUE(model->saveProject());
  const auto saved = project.readEdit();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->zoomCues.size(), std::size_t(kKept));
  EXPECT_EQ(testsupport::readFile(project.file("edit.json.recovery")), planted);
  model->clearDocumentNotice();
  EXPECT_FALSE(model->documentNotice());
  model->teardown();

  auto reopened = openedModel(services, project.url());
  EXPECT_FALSE(reopened->documentNotice()) << "all of the saved edit was read";
}

TEST_F(OpeningLimits, AWholeEditOpensWithoutANotice) {
  project.writeEdit(RecordingEditDocument{});
  auto model = openedModel(services, project.url());
  ASSERT_TRUE(model->isLoaded());
  EXPECT_FALSE(model->documentNotice());
  EXPECT_FALSE(QFileInfo::exists(project.file("edit.json.recovery")));
}

class OpeningLimitsWindow : public OpeningLimits {
protected:
  std::unique_ptr<RecordingStudioWindow> window;

  void open() {
    window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
    window->resize(1360, 860);
    window->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->model().isLoaded() || window->model().loadError(); }, 20000));
  }
};

TEST_F(OpeningLimitsWindow, TheWindowSaysWhatTheOpeningLeftOutUntilClicked) {
  QJsonObject edit = plainEdit();
  edit["zoomCues"] = manyZoomCues(kPlanted);
  testsupport::writeFile(project.file("edit.json"), encoded(edit));
  open();
  ASSERT_TRUE(window->model().isLoaded());
  QWidget *notice = window->documentNoticeView();
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->isVisible());
  const auto *text = notice->findChild<KitLabel *>(QStringLiteral("StudioDocumentNoticeText"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), *window->model().documentNotice());
  // Over the stage, below the header, within the window.
  const QRect shown(notice->mapTo(window.get(), QPoint(0, 0)), notice->size());
  EXPECT_GE(shown.top(), EditorHeader::kHeight);
  EXPECT_TRUE(window->rect().contains(shown));
  EXPECT_GT(shown.height(), 30) << "the sentences wrap onto more lines";
  window->grab().save(testsupport::outputDir(QStringLiteral("studio")) + QStringLiteral("/studio-document-notice.png"));

  QTest::mouseClick(notice, Qt::LeftButton, {}, notice->rect().center());
  EXPECT_FALSE(window->model().documentNotice());
  EXPECT_FALSE(window->documentNoticeView());
}

// A name of 900 000 characters reaches the window's title and its header bounded.
TEST_F(OpeningLimitsWindow, AHugeProjectNameGivesABoundedTitle) {
  const QString name = QStringLiteral("Product tour ") + QString(900'000, QLatin1Char('w'));
  testsupport::writeFile(project.file("project.json"),
                         QJsonDocument(QJsonObject{{"version", 1}, {"displayName", name}}).toJson(QJsonDocument::Compact));
  open();
  ASSERT_TRUE(window->model().isLoaded());
  const qsizetype bound = RecordingProjectMetadata::kLongestShownName + 1;
  EXPECT_EQ(window->model().projectDisplayName().size(), bound);
  EXPECT_TRUE(window->model().projectDisplayName().startsWith(QStringLiteral("Product tour www")));
  EXPECT_LE(window->windowHandle()->title().size(), bound + qsizetype(QStringLiteral(" - Edited").size()));
  EXPECT_LE(window->header()->titleLabel()->text().size(), bound);
  window->grab().save(testsupport::outputDir(QStringLiteral("studio")) + QStringLiteral("/studio-huge-name.png"));
}

}  // namespace
