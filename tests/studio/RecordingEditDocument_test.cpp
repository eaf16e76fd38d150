#include "studio/document/RecordingEditDocument.h"

#include "platform/JsonReader.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QJsonObject styleOnlyDocument() {
  return {{"style", RecordingStudioStyle{}.toJson()}};
}

std::optional<RecordingEditDocument> editFrom(const QJsonObject &json, int *dropped = nullptr) {
  auto document = RecordingEditDocument::fromJson(json, dropped);
  if (!document) return std::nullopt;
  return std::move(document).value();
}

QJsonObject zoomJson(double start, double end) {
  ZoomCue cue;
  cue.id = QUuid::createUuid();
  cue.start = start;
  cue.end = end;
  return cue.toJson();
}

TEST(RecordingEditDocument, AStyleAloneIsAWholeDocument) {
  const auto document = editFrom(styleOnlyDocument());
  ASSERT_TRUE(document);
  EXPECT_EQ(document->formatVersion, 1);
  EXPECT_TRUE(document->zoomEnabled);
  EXPECT_TRUE(document->zoomCues.empty());
  EXPECT_FALSE(document->clips);
  EXPECT_FALSE(document->showsSpeedBadge);
  EXPECT_EQ(document->appliedKeystrokePlacement(), RecordingKeystrokePlacement::bottomCenter);
  EXPECT_EQ(document->appliedSpeedBadgePlacement(), RecordingKeystrokePlacement::topRight);
  EXPECT_EQ(document->appliedStyle(), RecordingStudioStyle{});
  EXPECT_FALSE(document->toJson().contains("showsSpeedBadge"));

  EXPECT_FALSE(editFrom({{"zoomEnabled", true}})) << "no style";
  QJsonObject wrongType = styleOnlyDocument();
  wrongType["audioVolume"] = "loud";
  EXPECT_FALSE(editFrom(wrongType));
}

// A failure says where it happened, down through the style and its background.
TEST(RecordingEditDocument, AFailureNamesThePathOfTheValueThatDidNotDecode) {
  const QJsonObject style = RecordingStudioStyle{}.toJson();
  auto withStyle = [&](const char *key, const QJsonValue &value) {
    QJsonObject changed = style;
    changed[key] = value;
    return QJsonObject{{"style", changed}};
  };
  QJsonObject volume = styleOnlyDocument();
  volume["audioVolume"] = "loud";
  const struct {
    QJsonObject json;
    const char *path;
  } cases[] = {
      {{{"zoomEnabled", true}}, "style: "},
      {volume, "audioVolume: "},
      {withStyle("padding", "wide"), "style.padding: "},
      {withStyle("background", QJsonObject{}), "style.background"},
      {withStyle("cameraLayout", QJsonObject{{"size", "big"}}), "style.cameraLayout.size: "},
  };
  for (const auto &c : cases) {
    const auto document = RecordingEditDocument::fromJson(c.json);
    ASSERT_FALSE(document.ok()) << c.path;
    EXPECT_TRUE(document.errorMessage().startsWith(QString::fromLatin1(c.path))) << document.errorMessage().toStdString();
  }
}

TEST(RecordingEditDocument, OlderCropAndTrimKeysAreReadAndWrittenAnew) {
  QJsonObject json = styleOnlyDocument();
  json["canvasCropRect"] = QJsonArray{QJsonArray{0.1, 0}, QJsonArray{0.8, 1}};
  json["trimStart"] = 2;
  json["trimEnd"] = 8;
  json["clips"] = QJsonArray{};
  auto document = editFrom(json);
  ASSERT_TRUE(document);
  EXPECT_EQ(document->videoCropRect, QRectF(0.1, 0, 0.8, 1));
  const auto clips = document->appliedClipTimeline(10);
  ASSERT_EQ(clips.segments.size(), 1u);
  EXPECT_DOUBLE_EQ(clips.segments[0].sourceStart, 2);
  EXPECT_DOUBLE_EQ(clips.segments[0].sourceEnd, 8);
  const QJsonObject rewritten = document->toJson();
  EXPECT_TRUE(rewritten.contains("videoCropRect"));
  EXPECT_FALSE(rewritten.contains("canvasCropRect"));

  json["videoCropRect"] = QJsonArray{QJsonArray{0, 0}, QJsonArray{0.5, 0.5}};
  EXPECT_EQ(editFrom(json)->videoCropRect, QRectF(0, 0, 0.5, 0.5)) << "the newer key wins";
}

TEST(RecordingEditDocument, ValuesAreLimitedWhenTakenOver) {
  struct TakeOverRow {
    const char *key;
    QJsonValue stored;
    std::function<bool(const RecordingEditDocument &)> check;
  };
  const std::vector<TakeOverRow> rows{
      {"exportAspect", "cinema", [](const auto &d) { return d.appliedExportAspect() == RecordingExportAspect::original; }},
      {"exportAspect", "square", [](const auto &d) { return d.appliedExportAspect() == RecordingExportAspect::square; }},
      {"exportAspectMode", "Fit", [](const auto &d) { return !d.appliedExportAspectFits(); }},
      {"exportAspectMode", "fit", [](const auto &d) { return d.appliedExportAspectFits(); }},
      {"audioExportFormat", "WAV", [](const auto &d) { return !d.appliedAudioExportIsWave(); }},
      {"audioVolume", 3.5, [](const auto &d) { return d.appliedAudioVolume() == 2; }},
      {"audioVolume", -1, [](const auto &d) { return d.appliedAudioVolume() == 0; }},
      {"subtitleFontScale", 40, [](const auto &d) { return d.appliedSubtitleBarStyle().fontScale == 1.8; }},
      {"zoomCues", QJsonArray{[] { auto z = zoomJson(0, 1); z["zoom"] = 400; return z; }()},
       [](const auto &d) { return d.appliedZoomCues().at(0).zoom == RecordingEditDocument::kMaximumZoom; }},
      {"subtitleCues", QJsonArray{QJsonObject{{"start", 0}, {"end", 1}, {"text", QString(5000, 'x')}}},
       [](const auto &d) { return d.appliedSubtitleCues().at(0).text.size() == 500; }},
      {"subtitleCues",
       QJsonArray{QJsonObject{{"start", 0}, {"end", 1}, {"text", QString(QString(499, 'x') + QString::fromUtf8("\U0001F600!"))}}},
       [](const auto &d) { return d.appliedSubtitleCues().at(0).text == QString(499, 'x'); }},
      {"textOverlays", QJsonArray{QJsonObject{{"start", 0}, {"end", 1}, {"text", QString(5000, 'x')}, {"fontSize", 50}}},
       [](const auto &d) {
         const auto overlay = d.appliedTextOverlays().at(0);
         return overlay.text.size() == 500 && overlay.fontSize == 1 && d.textOverlays->at(0).fontSize == 50;
       }},
  };
  for (const auto &row : rows) {
    QJsonObject json = styleOnlyDocument();
    json[row.key] = row.stored;
    const auto document = editFrom(json);
    ASSERT_TRUE(document) << row.key;
    EXPECT_TRUE(row.check(*document)) << row.key << " " << row.stored.toVariant().toString().left(20).toStdString();
  }

  QJsonArray many;
  for (std::size_t i = 0; i < RecordingEditDocument::kMaximumLaneItems + 5; ++i) many.append(zoomJson(i, i + 0.5));
  QJsonObject crowded = styleOnlyDocument();
  crowded["zoomCues"] = many;
  int dropped = 0;
  EXPECT_EQ(editFrom(crowded, &dropped)->zoomCues.size(), RecordingEditDocument::kMaximumLaneItems);
  EXPECT_EQ(dropped, 5);
}

TEST(RecordingEditDocument, AReplacementNarrationIsTakenOnlyFromInsideTheProject) {
  QTemporaryDir project;
  testsupport::writeFile(QDir(project.path()).filePath("narration.m4a"), "sound");
  testsupport::writeFile(QDir(project.path()).filePath("../outside.m4a"), "sound");
  struct NarrationRow {
    const char *name;
    bool taken;
  };
  for (const NarrationRow row : {NarrationRow{"narration.m4a", true}, {"gone.m4a", false}, {"../outside.m4a", false},
                                 {"/etc/hostname", false}, {"", false}}) {
    QJsonObject json = styleOnlyDocument();
    json["replacementAudioFileName"] = row.name;
    const auto path = editFrom(json)->appliedReplacementAudioPath(project.path());
    EXPECT_EQ(path.has_value(), row.taken) << row.name;
    if (path) {
      EXPECT_EQ(*path, QDir(project.path()).filePath(row.name));
    }
  }
  EXPECT_FALSE(editFrom(styleOnlyDocument())->appliedReplacementAudioPath(project.path()));
  QFile::remove(QDir(project.path()).filePath("../outside.m4a"));
}

TEST(RecordingEditDocument, EqualityAndBytes) {
  JsonReader reader;
  auto document = *editFrom(styleOnlyDocument());
  document.zoomCues.push_back(*ZoomCue::fromJson(zoomJson(1, 2), reader));
  document.subtitleWords = std::vector<RecordingTranscriptWord>{{" hi", 1, 1.2}};
  const auto again = editFrom(QJsonDocument::fromJson(*document.encode()).object());
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, document);
  EXPECT_EQ(*again->encode(), *document.encode());
  auto newer = document;
  newer.formatVersion = RecordingEditDocument::kCurrentFormatVersion;
  EXPECT_NE(newer, document);
}

TEST(RecordingEditDocumentFiles, AnEditThatIsNoDocumentIsKeptAsideUnreadAndTheUserIsTold) {
  QTemporaryDir project;
  const QDir folder(project.path());
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder.filePath("edit.json")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("edit.draft.json")).constData(), 0600), 0);
  QElapsedTimer clock;
  clock.start();
  const auto opened = RecordingEditDocumentFiles::open(project.path());
  EXPECT_LT(clock.elapsed(), 5000) << "neither the device nor the pipe was read";
  EXPECT_FALSE(opened.current);
  ASSERT_EQ(opened.keptAside.size(), 2);
  EXPECT_TRUE(QFileInfo(opened.keptAside[0]).isSymLink()) << "the link itself moved";
  EXPECT_EQ(QFileInfo(opened.keptAside[0]).symLinkTarget(), QStringLiteral("/dev/zero"));
  EXPECT_FALSE(QFileInfo(opened.keptAside[1]).isFile());
  EXPECT_FALSE(opened.notice().isEmpty());
  EXPECT_FALSE(RecordingEditDocumentFiles::hasUnsavedChanges(project.path()));
}

TEST(RecordingEditDocumentFiles, ADamagedEditOpensWithItsGoodItemsAndKeepsTheFileAside) {
  QTemporaryDir project;
  const QDir folder(project.path());
  QJsonObject json = styleOnlyDocument();
  json["zoomCues"] = QJsonArray{zoomJson(1, 2), QJsonObject{{"start", "soon"}}, zoomJson(3, 4)};
  json["redactions"] = QJsonArray{42};
  json["textOverlays"] = QJsonArray{QJsonObject{{"start", 0}, {"end", 2}, {"text", "Hello"}}, QJsonObject{{"text", "no times"}}};
  json["subtitleCues"] = QJsonArray{QJsonObject{{"start", 0}, {"end", 1}, {"text", "kept"}}, QJsonObject{{"end", 1}}};
  testsupport::writeFile(folder.filePath("edit.json"), QJsonDocument(json).toJson());
  testsupport::writeFile(folder.filePath("edit.draft.json"), "{\"style\": {\"padd");

  const auto opened = RecordingEditDocumentFiles::open(project.path());
  ASSERT_TRUE(opened.current);
  EXPECT_EQ(opened.current->zoomCues.size(), 2u);
  EXPECT_EQ(opened.current->zoomCues[1].start, 3);
  EXPECT_EQ(opened.current->redactions->size(), 0u);
  ASSERT_EQ(opened.current->subtitleCues->size(), 1u);
  EXPECT_EQ(opened.current->subtitleCues->at(0).text, "kept");
  ASSERT_EQ(opened.current->textOverlays->size(), 1u);
  EXPECT_EQ(opened.current->textOverlays->at(0).text, "Hello");
  EXPECT_EQ(opened.droppedItems, 4);
  ASSERT_EQ(opened.keptAside.size(), 1);
  EXPECT_TRUE(QFileInfo(opened.keptAside[0]).fileName().startsWith("edit.draft.unreadable-"));
  EXPECT_EQ(testsupport::readFile(opened.keptAside[0]), "{\"style\": {\"padd");
  EXPECT_FALSE(folder.exists("edit.draft.json"));
  EXPECT_TRUE(opened.notice().contains(QFileInfo(opened.keptAside[0]).fileName())) << "the user is told";

  // Damaged again within the same second: the copy kept before stays whole.
  testsupport::writeFile(folder.filePath("edit.draft.json"), "second damage");
  const auto again = RecordingEditDocumentFiles::open(project.path());
  ASSERT_EQ(again.keptAside.size(), 1);
  EXPECT_NE(again.keptAside[0], opened.keptAside[0]);
  EXPECT_EQ(testsupport::readFile(opened.keptAside[0]), "{\"style\": {\"padd");
  EXPECT_EQ(testsupport::readFile(again.keptAside[0]), "second damage");

  // A saved edit that is not JSON at all is kept aside the same way, and the project opens without it.
  const QByteArray savedBytes = testsupport::readFile(folder.filePath("edit.json"));
  testsupport::writeFile(folder.filePath("edit.json"), "]");
  const auto brokenSave = RecordingEditDocumentFiles::open(project.path());
  EXPECT_FALSE(brokenSave.current);
  ASSERT_EQ(brokenSave.keptAside.size(), 1);
  EXPECT_TRUE(QFileInfo(brokenSave.keptAside[0]).fileName().startsWith("edit.unreadable-"));
  EXPECT_FALSE(brokenSave.notice().isEmpty());
  testsupport::writeFile(folder.filePath("edit.json"), savedBytes);

  const auto whole = RecordingEditDocumentFiles::open(project.path());
  EXPECT_TRUE(whole.keptAside.isEmpty());
  EXPECT_EQ(whole.droppedItems, 4);
  EXPECT_FALSE(whole.notice().isEmpty()) << "items left out are told too";
}

TEST(RecordingEditDocumentFiles, DraftsSavesAndUnsavedChanges) {
  QTemporaryDir project;
  const QDir folder(project.path());
  auto document = *editFrom(styleOnlyDocument());
  EXPECT_FALSE(RecordingEditDocumentFiles::hasUnsavedChanges(project.path()));
  ASSERT_TRUE(RecordingEditDocumentFiles::writeDraft(project.path(), document));
  EXPECT_TRUE(RecordingEditDocumentFiles::hasUnsavedChanges(project.path())) << "a draft without a saved edit";
  ASSERT_TRUE(RecordingEditDocumentFiles::save(project.path(), document));
  EXPECT_FALSE(folder.exists("edit.draft.json"));
  document.zoomEnabled = false;
  ASSERT_TRUE(RecordingEditDocumentFiles::writeDraft(project.path(), document));
  EXPECT_TRUE(RecordingEditDocumentFiles::hasUnsavedChanges(project.path()));
  testsupport::writeFile(folder.filePath("edit.draft.json"), "garbage");
  EXPECT_FALSE(RecordingEditDocumentFiles::hasUnsavedChanges(project.path())) << "an unreadable draft is no draft";

  const auto opened = RecordingEditDocumentFiles::open(project.path());
  ASSERT_TRUE(opened.saved);
  EXPECT_TRUE(opened.saved->zoomEnabled);
}

TEST(RecordingEditDraftWriter, DraftsFollowTheEditAndAFailureIsReportedOnce) {
  QTemporaryDir project;
  const QDir folder(project.path());
  const auto saved = *editFrom(styleOnlyDocument());
  auto changed = saved;
  changed.zoomEnabled = false;
  RecordingEditDraftWriter writer(project.path());
  EXPECT_FALSE(writer.update(changed, saved));
  EXPECT_TRUE(folder.exists("edit.draft.json"));
  EXPECT_FALSE(writer.update(saved, saved));
  EXPECT_FALSE(folder.exists("edit.draft.json")) << "back to the saved edit: no draft";

  testsupport::writeFile(folder.filePath("blocker"), "a file where a folder should be");
  RecordingEditDraftWriter stuck(folder.filePath("blocker/project"));
  const auto first = stuck.update(changed, saved);
  EXPECT_TRUE(first);
  EXPECT_FALSE(stuck.update(changed, saved)) << "reported once";
}

}  // namespace

// Links planted at a project's edit files, to files outside the data folder,
// are replaced by the writes; their targets are never written.
TEST(RecordingEditDocumentFiles, LinksPlantedAtTheEditFilesLeaveTheirTargetsUntouched) {
  QTemporaryDir project;
  QTemporaryDir elsewhere;
  const QDir folder(project.path());
  const QString savedTarget = elsewhere.filePath(QStringLiteral("saved.txt"));
  const QString draftTarget = elsewhere.filePath(QStringLiteral("draft.txt"));
  testsupport::writeFile(savedTarget, "precious");
  testsupport::writeFile(draftTarget, "precious too");
  ASSERT_TRUE(QFile::link(savedTarget, folder.filePath(QStringLiteral("edit.json"))));
  ASSERT_TRUE(QFile::link(draftTarget, folder.filePath(QStringLiteral("edit.draft.json"))));
  const auto document = *editFrom(styleOnlyDocument());
  ASSERT_TRUE(RecordingEditDocumentFiles::writeDraft(project.path(), document));
  ASSERT_TRUE(RecordingEditDocumentFiles::save(project.path(), document));
  EXPECT_EQ(testsupport::readFile(savedTarget), QByteArray("precious"));
  EXPECT_EQ(testsupport::readFile(draftTarget), QByteArray("precious too"));
  EXPECT_FALSE(QFileInfo(folder.filePath(QStringLiteral("edit.json"))).isSymLink());
}
