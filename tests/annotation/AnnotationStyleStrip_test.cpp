#include "annotation/widgets/AnnotationStyleStrip.h"

#include "ModelFixture.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationDashedAddTile.h"
#include "platform/AppWindowSharing.h"
#include "ui/InspectorTile.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace {

QStringList styleStripMenuTitles(QMenu *menu) {
  QStringList titles;
  for (QAction *action : menu->actions()) titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
  delete menu;
  return titles;
}

// A strip over a loaded capture, a store of its own (no starter styles) and
// file choosers that answer from the test.
class StyleStripTest : public ModelFixture {
protected:
  void SetUp() override {
    ModelFixture::SetUp();
    ASSERT_TRUE(defaults->setData(QString::fromLatin1(AnnotationBackgroundPresetStore::kLibraryKey),
                                  QByteArray(R"({"version":1,"presets":[]})")));
    presets = std::make_unique<AnnotationBackgroundPresetStore>(*defaults);
    ASSERT_TRUE(presets->presets().isEmpty());
    loadNow(importCapture(annotationtest::quadrants(64, 40)));
    ASSERT_TRUE(model->sourceURL().has_value());
    strip = std::make_unique<AnnotationStyleStrip>(*model, *presets, wallpaperPreviews, [this] { ++editorActions; });
    strip->chooseExportDestination = [this](QWidget *, const QString &proposed, AnnotationStyleStrip::FileChoice done) {
      proposedNames << proposed;
      done(exportPath);
    };
    strip->chooseImportFiles = [this](QWidget *, AnnotationStyleStrip::FilesChoice done) { done(importPaths); };
  }
  void TearDown() override {
    strip.reset();
    ModelFixture::TearDown();
  }

  AnnotationBackgroundSettings look(double padding) const {
    AnnotationBackgroundSettings settings;
    settings.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(2));
    settings.padding = padding;
    return settings;
  }
  AnnotationBackgroundPreset save(const QString &name, const AnnotationBackgroundSettings &settings) {
    const auto saved = presets->savePreset(name, settings);
    EXPECT_TRUE(saved.has_value());
    return saved.value_or(AnnotationBackgroundPreset{});
  }
  std::optional<QString> alertTitle() const {
    return strip->transferAlert() ? std::optional(strip->transferAlert()->title) : std::nullopt;
  }

  std::unique_ptr<AnnotationBackgroundPresetStore> presets;
  AnnotationWallpaperPreviewCache wallpaperPreviews;
  // Whether the name popover's warning carries `symbol`, drawn as the warning is.
  bool showsWarningSymbol(const QString &symbol) const {
    const QImage expected = SymbolImage::icon(symbol, Palette::record().resolve(strip.get()))
                                .pixmap(QSize(12, 12), strip->devicePixelRatioF())
                                .toImage();
    for (const QLabel *label : strip->nameField()->window()->findChildren<QLabel *>())
      if (!label->pixmap().isNull() && label->pixmap().toImage() == expected) return true;
    return false;
  }

  std::unique_ptr<AnnotationStyleStrip> strip;
  int editorActions = 0;
  QStringList proposedNames;
  std::optional<QString> exportPath;
  QStringList importPaths;
};

TEST_F(StyleStripTest, TheAppliedMarkFollowsTheLookNotOnlyTheId) {
  const AnnotationBackgroundPreset saved = save(QStringLiteral("Ocean"), look(0.2));
  ASSERT_EQ(strip->tiles().size(), 1);
  strip->clickPreset(saved.id);
  EXPECT_EQ(editorActions, 1);
  EXPECT_EQ(model->appliedBackgroundPresetID(), saved.id);
  EXPECT_EQ(model->backgroundSettings(), saved.background.live());
  EXPECT_TRUE(strip->tile(saved.id)->isSelected());

  AnnotationBackgroundSettings changed = model->backgroundSettings();
  changed.padding = 0.3;
  ASSERT_TRUE(model->setBackgroundSettings(changed));
  EXPECT_FALSE(strip->tile(saved.id)->isSelected());
  changed.padding = saved.background.live().padding;
  ASSERT_TRUE(model->setBackgroundSettings(changed));
  EXPECT_TRUE(strip->tile(saved.id)->isSelected());

  // What a switched-off border hides does not count; the watermark always does.
  changed.border.thickness = 0.05;
  ASSERT_TRUE(model->setBackgroundSettings(changed));
  EXPECT_TRUE(strip->tile(saved.id)->isSelected());
  changed.watermark.density = 7;
  ASSERT_TRUE(model->setBackgroundSettings(changed));
  EXPECT_FALSE(strip->tile(saved.id)->isSelected());
}

TEST_F(StyleStripTest, SavingNormalisesTheNameAppliesTheStyleAndUsesItForNewScreenshots) {
  const AnnotationBackgroundPreset first = save(QStringLiteral("First"), look(0.1));
  ASSERT_TRUE(model->setBackgroundSettings(look(0.25)));
  strip->openNameEditor();
  EXPECT_TRUE(strip->isNameEditorPresented());
  EXPECT_EQ(editorActions, 1);
  strip->setDraftName(QStringLiteral("  Deep \t  Blue  "));
  ASSERT_TRUE(strip->canSaveName());
  strip->savePreset();
  ASSERT_EQ(presets->presets().size(), 2);
  const AnnotationBackgroundPreset added = presets->presets().last();
  EXPECT_EQ(added.name, QStringLiteral("Deep Blue"));
  EXPECT_EQ(model->appliedBackgroundPresetID(), added.id);
  EXPECT_EQ(presets->activePresetID(), added.id);
  EXPECT_FALSE(strip->isNameEditorPresented());
  // The new cell comes last, before the add cell, and is marked.
  ASSERT_EQ(strip->tiles().size(), 2);
  EXPECT_EQ(strip->tiles().at(0), strip->tile(first.id));
  EXPECT_EQ(strip->tiles().at(1), strip->tile(added.id));
  EXPECT_TRUE(strip->tile(added.id)->isSelected());
  EXPECT_TRUE(strip->isActive(added));
  EXPECT_FALSE(strip->isActive(first));
}

TEST_F(StyleStripTest, TheNameFieldRefusesEmptyTakenAndOverlongNames) {
  save(QStringLiteral("Café"), look(0.1));
  strip->openNameEditor();
  strip->setDraftName(QStringLiteral("    "));
  EXPECT_FALSE(strip->canSaveName());
  EXPECT_TRUE(strip->nameWarning().isEmpty());
  strip->setDraftName(QStringLiteral("CAFE"));
  EXPECT_FALSE(strip->canSaveName());
  EXPECT_EQ(strip->nameWarning(), QStringLiteral("A style with this name already exists."));
  EXPECT_TRUE(showsWarningSymbol(QStringLiteral("exclamationmark.circle.fill")));
  strip->savePreset();
  EXPECT_EQ(presets->presets().size(), 1);
  EXPECT_TRUE(strip->isNameEditorPresented());

  strip->setDraftName(QString(60, QLatin1Char('x')));
  EXPECT_EQ(strip->draftName(), QString(48, QLatin1Char('x')));
  EXPECT_EQ(strip->nameField()->text(), QString(48, QLatin1Char('x')));

  // A missing wallpaper outranks a taken name.
  AnnotationBackgroundSettings gone = look(0.1);
  gone.style = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(QStringLiteral("/nonexistent/w.png"))});
  ASSERT_TRUE(model->setBackgroundSettings(gone));
  strip->setDraftName(QStringLiteral("cafe"));
  EXPECT_FALSE(strip->canSaveName());
  EXPECT_EQ(strip->nameWarning(), QStringLiteral("The selected wallpaper can’t be found. Choose it again before saving."));
  EXPECT_TRUE(showsWarningSymbol(QStringLiteral("exclamationmark.triangle.fill")));
}

TEST_F(StyleStripTest, DeletingTheAppliedStyleKeepsTheLookAndDropsItsMarksAndExportItem) {
  const AnnotationBackgroundPreset saved = save(QStringLiteral("Ocean"), look(0.2));
  presets->setActivePreset(saved.id);
  strip->clickPreset(saved.id);
  EXPECT_EQ(styleStripMenuTitles(strip->makeHeaderMenu(nullptr)),
            (QStringList{"Import Styles…", "Export “Ocean”…"}));
  EXPECT_EQ(styleStripMenuTitles(strip->makeTileMenu(saved.id, nullptr)),
            (QStringList{"Stop Using for New Screenshots", "Export…", "-", "Delete…"}));

  strip->requestDeletion(saved);
  ASSERT_TRUE(strip->presetPendingDeletion().has_value());
  strip->confirmDeletion();
  EXPECT_FALSE(strip->presetPendingDeletion().has_value());
  EXPECT_TRUE(presets->presets().isEmpty());
  EXPECT_FALSE(presets->activePresetID().has_value());
  EXPECT_FALSE(model->appliedBackgroundPresetID().has_value());
  EXPECT_EQ(model->backgroundSettings(), saved.background.live());
  EXPECT_TRUE(strip->tiles().isEmpty());
  EXPECT_EQ(styleStripMenuTitles(strip->makeHeaderMenu(nullptr)), QStringList{"Import Styles…"});
}

TEST_F(StyleStripTest, AStyleWhoseWallpaperIsGoneOffersOnlyDeletion) {
  const QUrl wallpaper = annotationtest::writeImage(QStringLiteral("strip-wall.png"), annotationtest::quadrants(30, 20));
  AnnotationBackgroundSettings settings = look(0.1);
  settings.style = AnnotationBackgroundStyle::customWallpaper({wallpaper});
  const AnnotationBackgroundPreset saved = save(QStringLiteral("Photo"), settings);
  ASSERT_TRUE(QFile::rename(wallpaper.toLocalFile(), wallpaper.toLocalFile() + QStringLiteral(".moved")));
  EXPECT_TRUE(AnnotationStyleStrip::isWallpaperMissing(saved));
  EXPECT_EQ(styleStripMenuTitles(strip->makeTileMenu(saved.id, nullptr)), QStringList{"Delete…"});
  const AnnotationBackgroundSettings before = model->backgroundSettings();
  strip->clickPreset(saved.id);
  EXPECT_EQ(editorActions, 0);
  EXPECT_EQ(model->backgroundSettings(), before);
  ASSERT_TRUE(strip->presetPendingDeletion().has_value());
  EXPECT_EQ(strip->presetPendingDeletion()->id, saved.id);
  strip->cancelDeletion();
  EXPECT_EQ(presets->presets().size(), 1);
  ASSERT_TRUE(QFile::rename(wallpaper.toLocalFile() + QStringLiteral(".moved"), wallpaper.toLocalFile()));
  EXPECT_EQ(styleStripMenuTitles(strip->makeTileMenu(saved.id, nullptr)).size(), 4);
}

TEST_F(StyleStripTest, AStyleStoredOutOfRangeIsAppliedAndSavedWithinTheInspectorsRanges) {
  // A hand-edited or damaged library can hold any number.
  const AnnotationBackgroundPreset huge = save(QStringLiteral("Huge"), look(20));
  ASSERT_EQ(huge.background.padding, 20);
  const QUrl capture = *model->sourceURL();
  strip->clickPreset(huge.id);
  EXPECT_EQ(model->backgroundSettings().padding, 0.45);
  EXPECT_EQ(model->appliedBackgroundPresetID(), huge.id);
  EXPECT_TRUE(strip->tile(huge.id)->isSelected());

  // Saved, the 64 × 40 capture gets 0.45 × 40 = 18 pixels on each side, not 800.
  QFuture<AnnotationCommitResult> committed = model->commitEdits();
  ASSERT_TRUE(testsupport::waitUntil([&] { return committed.isFinished(); }));
  ASSERT_TRUE(committed.result().ok()) << committed.result().errorMessage().toStdString();
  EXPECT_EQ(QImageReader(capture.toLocalFile()).size(), QSize(100, 76));
}

TEST_F(StyleStripTest, ALibraryOfANewerVersionCanBeAppliedButNotChangedAndSaysWhy) {
  EXPECT_FALSE(strip->readOnlyNotice()->isVisibleTo(strip.get())) << "no notice over a library of this version";
  const QUuid id = QUuid::createUuid();
  const AnnotationBackgroundPreset ocean{id, look(0.2), QStringLiteral("Ocean")};
  const QByteArray library =
      QJsonDocument(QJsonObject{{"version", 2}, {"presets", QJsonArray{ocean.toJson()}}, {"activePresetID", JsonCoding::uuidString(id)}})
          .toJson(QJsonDocument::Compact);
  ASSERT_TRUE(defaults->setData(QString::fromLatin1(AnnotationBackgroundPresetStore::kLibraryKey), library));
  strip.reset();
  presets = std::make_unique<AnnotationBackgroundPresetStore>(*defaults);
  strip = std::make_unique<AnnotationStyleStrip>(*model, *presets, wallpaperPreviews, [this] { ++editorActions; });
  strip->chooseImportFiles = [this](QWidget *, AnnotationStyleStrip::FilesChoice done) { done(importPaths); };
  ASSERT_FALSE(presets->isWritable());

  EXPECT_TRUE(strip->readOnlyNotice()->isVisibleTo(strip.get()));
  EXPECT_EQ(strip->readOnlyNotice()->text(), AnnotationBackgroundPresetStore::readOnlyNotice());
  EXPECT_FALSE(strip->addTile()->isEnabled());
  strip->openNameEditor();
  EXPECT_FALSE(strip->isNameEditorPresented());
  const auto enabledTitles = [](QMenu *menu) {
    QStringList titles;
    for (QAction *action : menu->actions())
      if (!action->isSeparator() && action->isEnabled()) titles << action->text();
    delete menu;
    return titles;
  };
  EXPECT_EQ(enabledTitles(strip->makeHeaderMenu(nullptr)), QStringList{}) << "no import";
  EXPECT_EQ(enabledTitles(strip->makeTileMenu(id, nullptr)), QStringList{"Export…"});

  // Applying reads only, and works.
  strip->clickPreset(id);
  EXPECT_EQ(model->backgroundSettings().padding, 0.2);
  EXPECT_EQ(model->appliedBackgroundPresetID(), id);
  // An import asked for anyway says why it cannot be made.
  importPaths = {testsupport::sandboxHome() + QStringLiteral("/any.glimmora-preset")};
  AnnotationBackgroundPresetTransferFile one{AnnotationBackgroundPresetTransferFile::kFormat, 1, {}};
  one.presets << AnnotationBackgroundPresetTransferFile::Preset{QStringLiteral("One"), PortableBackgroundSettings::from(look(0.1)), false};
  ASSERT_TRUE(AtomicFile::write(importPaths.first(), *one.encodedData()));
  strip->importPresets();
  EXPECT_EQ(alertTitle(), QStringLiteral("Import Failed"));
  EXPECT_TRUE(strip->transferAlert()->message.contains(AnnotationBackgroundPresetStore::readOnlyNotice()));
  EXPECT_EQ(presets->presets().size(), 1);
  EXPECT_EQ(defaults->data(QString::fromLatin1(AnnotationBackgroundPresetStore::kLibraryKey)), library);
}

TEST_F(StyleStripTest, WithoutACaptureNothingReacts) {
  AnnotationEditorModel empty = newModel();
  AnnotationStyleStrip idle(empty, *presets, wallpaperPreviews, [this] { ++editorActions; });
  const AnnotationBackgroundPreset saved = save(QStringLiteral("Ocean"), look(0.2));
  EXPECT_FALSE(idle.isEnabled());
  idle.clickPreset(saved.id);
  idle.openNameEditor();
  EXPECT_EQ(editorActions, 0);
  EXPECT_FALSE(empty.appliedBackgroundPresetID().has_value());
  EXPECT_FALSE(idle.isNameEditorPresented());
  EXPECT_DOUBLE_EQ(idle.contentAspect(), 1.6);
}

TEST_F(StyleStripTest, AnExportedStyleImportsBackUnderAFreeNameAndIsApplied) {
  AnnotationBackgroundSettings settings = look(0.2);
  settings.watermark.isEnabled = true;
  settings.watermark.text = QStringLiteral("draft");
  const AnnotationBackgroundPreset saved = save(QStringLiteral("Sky: Dark/Blue"), settings);
  presets->setActivePreset(saved.id);
  exportPath = testsupport::sandboxHome() + QStringLiteral("/exported.glimmora-preset");
  strip->exportPreset(saved.id);
  EXPECT_EQ(proposedNames, QStringList{"Sky- Dark-Blue.glimmora-preset"});
  EXPECT_EQ(alertTitle(), QStringLiteral("Style Exported"));
  EXPECT_EQ(strip->transferAlert()->message, QStringLiteral("“Sky: Dark/Blue” is ready to share."));
  strip->dismissTransferAlert();
  EXPECT_FALSE(strip->transferAlert().has_value());

  importPaths = {*exportPath};
  strip->importPresets();
  ASSERT_EQ(presets->presets().size(), 2);
  const AnnotationBackgroundPreset imported = presets->presets().last();
  EXPECT_EQ(imported.name, QStringLiteral("Sky: Dark/Blue 2"));
  EXPECT_EQ(imported.background.live(), saved.background.live());
  EXPECT_EQ(model->appliedBackgroundPresetID(), imported.id);
  EXPECT_EQ(model->backgroundSettings(), imported.background.live());
  EXPECT_TRUE(strip->tile(imported.id)->isSelected());
  EXPECT_EQ(presets->activePresetID(), saved.id);
  EXPECT_EQ(alertTitle(), QStringLiteral("Style Imported"));
  EXPECT_EQ(strip->transferAlert()->message, QStringLiteral("Imported 1 style."));
}

TEST_F(StyleStripTest, ExportingAWallpaperStyleLeavesTheImageOutAndCancellingDoesNothing) {
  AnnotationBackgroundSettings settings = look(0.2);
  settings.style = AnnotationBackgroundStyle::customWallpaper(
      {annotationtest::writeImage(QStringLiteral("export-wall.png"), annotationtest::quadrants(20, 20))});
  const AnnotationBackgroundPreset saved = save(QStringLiteral("Photo"), settings);
  exportPath = std::nullopt;
  strip->exportPreset(saved.id);
  EXPECT_FALSE(strip->transferAlert().has_value());

  exportPath = testsupport::sandboxHome() + QStringLiteral("/photo.glimmora-preset");
  strip->exportPreset(saved.id);
  EXPECT_EQ(alertTitle(), QStringLiteral("Style Exported"));
  EXPECT_EQ(strip->transferAlert()->message,
            QStringLiteral("The local wallpaper was not included. The imported style will use no background."));
  const QByteArray written = testsupport::readFile(*exportPath);
  EXPECT_FALSE(written.contains("export-wall")) << written.toStdString();

  strip->exportPreset(QUuid::createUuid());
  EXPECT_EQ(alertTitle(), QStringLiteral("Export Failed"));
  EXPECT_EQ(strip->transferAlert()->message, QStringLiteral("The selected preset no longer exists."));
}

TEST_F(StyleStripTest, ABrokenFileFailsAloneAndIsListedInTheAlert) {
  AnnotationBackgroundPresetTransferFile three{AnnotationBackgroundPresetTransferFile::kFormat, 1, {}};
  for (const char *name : {"One", "Two", "Three"})
    three.presets << AnnotationBackgroundPresetTransferFile::Preset{
        QString::fromUtf8(name), PortableBackgroundSettings::from(look(0.15)), false};
  const QString good = testsupport::sandboxHome() + QStringLiteral("/three.glimmora-preset");
  ASSERT_TRUE(AtomicFile::write(good, *three.encodedData()));
  const QString broken = annotationtest::writeFile(QStringLiteral("broken.glimmora-preset"), "not json").toLocalFile();
  const QString empty = annotationtest::writeFile(QStringLiteral("empty.glimmora-preset"), "").toLocalFile();

  importPaths = {good, broken};
  strip->importPresets();
  EXPECT_EQ(presets->presets().size(), 3);
  EXPECT_EQ(model->appliedBackgroundPresetID(), presets->presets().first().id);
  EXPECT_EQ(alertTitle(), QStringLiteral("Styles Imported"));
  EXPECT_EQ(strip->transferAlert()->message,
            QStringLiteral("Imported 3 styles.\n\nSome files could not be imported:\n"
                           "broken.glimmora-preset: This is not a valid Glimmora preset file."));

  importPaths = {empty, broken};
  strip->importPresets();
  EXPECT_EQ(presets->presets().size(), 3);
  EXPECT_EQ(alertTitle(), QStringLiteral("Import Failed"));
  EXPECT_EQ(strip->transferAlert()->message,
            QStringLiteral("empty.glimmora-preset: This is not a valid Glimmora preset file.\n"
                           "broken.glimmora-preset: This is not a valid Glimmora preset file."));

  importPaths = {};
  strip->dismissTransferAlert();
  strip->importPresets();
  EXPECT_FALSE(strip->transferAlert().has_value());
}

TEST_F(StyleStripTest, ItsPopoverMenusAndAlertsBelongToTheWindowAndStayOutOfCaptures) {
  const AnnotationBackgroundPreset saved = save(QStringLiteral("Ocean"), look(0.2));
  strip->show();
  const auto registered = [](QObject *object) {
    return AppWindowSharing::isMarkedOwnWindow(object);
  };
  strip->openNameEditor();
  QWidget *popover = strip->nameField()->window();
  EXPECT_NE(popover, strip->window());
  EXPECT_TRUE(registered(popover));
  EXPECT_EQ(popover->parentWidget(), strip.get());
  strip->closeNameEditor();

  strip->requestDeletion(saved);
  QList<QMessageBox *> boxes = strip->findChildren<QMessageBox *>();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(registered(boxes.first()));
  EXPECT_EQ(boxes.first()->text(), QStringLiteral("Delete Style?"));
  EXPECT_EQ(boxes.first()->informativeText(), QStringLiteral("“Ocean” will be removed from your styles. This screenshot won’t change."));
  boxes.first()->reject();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !strip->presetPendingDeletion().has_value(); }));
  EXPECT_EQ(presets->presets().size(), 1);

  exportPath = std::nullopt;
  strip->exportPreset(QUuid::createUuid());
  ASSERT_TRUE(testsupport::waitUntil([&] { return strip->findChildren<QMessageBox *>().size() == 1; }));
  QMessageBox *alert = strip->findChildren<QMessageBox *>().first();
  EXPECT_TRUE(registered(alert));
  EXPECT_EQ(alert->windowTitle(), QStringLiteral("Export Failed"));
  alert->accept();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !strip->transferAlert().has_value(); }));

  QMenu *menu = strip->makeTileMenu(saved.id, strip.get());
  EXPECT_TRUE(registered(menu));
  delete menu;
}

TEST(StyleStripTexts, ImportAlerts) {
  struct Row {
    int imported;
    int omitted;
    QStringList failures;
    const char *title;
    const char *message;
  };
  const QList<Row> rows{
      {0, 0, {"a: x", "b: y"}, "Import Failed", "a: x\nb: y"},
      {1, 0, {}, "Style Imported", "Imported 1 style."},
      {1, 1, {}, "Style Imported", "Imported 1 style.\n\n1 local wallpaper was not included and will use no background."},
      {4, 2, {"c: z"}, "Styles Imported",
       "Imported 4 styles.\n\n2 local wallpapers were not included and will use no background.\n\n"
       "Some files could not be imported:\nc: z"},
  };
  for (const Row &row : rows) {
    const PresetTransferAlert alert = AnnotationStyleStrip::importAlert(row.imported, row.omitted, row.failures);
    EXPECT_EQ(alert.title, QString::fromUtf8(row.title)) << row.imported;
    EXPECT_EQ(alert.message, QString::fromUtf8(row.message)) << row.imported;
  }
  EXPECT_NE(AnnotationStyleStrip::importAlert(1, 0, {}).id, AnnotationStyleStrip::importAlert(1, 0, {}).id);
}

TEST(StyleStripTexts, SafeFileNames) {
  const QList<QPair<QString, QString>> rows{
      {"Blue / Dark", "Blue - Dark"},
      {"a:b", "a-b"},
      {"Sky: Dark/Blue", "Sky- Dark-Blue"},
      {"two\nlines\r", "two-lines"},
      {"v1.2 final", "v1.2 final"},
      {"//::/", "Screenshot Style"},
  };
  for (const auto &[name, expected] : rows) EXPECT_EQ(AnnotationStyleStrip::safeFilename(name), expected) << name.toStdString();
}

TEST(StyleStripThumbnail, IsUprightBoundedAndNullForUnreadableFiles) {
  const QImage wide = annotationtest::quadrants(800, 400);
  // Orientation 6 turns the stored image a quarter clockwise.
  const QUrl turned = annotationtest::writeFile(QStringLiteral("turned.jpg"), annotationtest::jpegWithOrientation(wide, 6));
  const QImage thumbnail = AnnotationStyleStrip::thumbnail(turned);
  ASSERT_FALSE(thumbnail.isNull());
  EXPECT_EQ(thumbnail.size(), QSize(160, 320));
  EXPECT_TRUE(AnnotationStyleStrip::thumbnail(std::nullopt).isNull());
  EXPECT_TRUE(AnnotationStyleStrip::thumbnail(QUrl::fromLocalFile(QStringLiteral("/nonexistent/a.png"))).isNull());
  const QUrl text = annotationtest::writeFile(QStringLiteral("notes.png"), "not an image");
  EXPECT_TRUE(AnnotationStyleStrip::thumbnail(text).isNull());
  const QImage small = AnnotationStyleStrip::thumbnail(annotationtest::writeImage(QStringLiteral("small.png"), annotationtest::quadrants(40, 30)));
  EXPECT_EQ(small.size(), QSize(40, 30));
}

TEST_F(StyleStripTest, AWallpaperTileShowsAPlaceholderUntilItsWallpaperIsDecodedInTheBackground) {
  QImage red(400, 300, QImage::Format_RGB32);
  red.fill(Qt::red);
  AnnotationBackgroundSettings settings = look(0.2);
  const QUrl file = annotationtest::writeImage(QStringLiteral("strip-red.png"), red);
  settings.style = AnnotationBackgroundStyle::customWallpaper({file});
  const AnnotationBackgroundPreset saved = save(QStringLiteral("Red"), settings);
  InspectorTile *tile = strip->tile(saved.id);
  ASSERT_NE(tile, nullptr);
  const auto redPixels = [tile] {
    const QImage picture = tile->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor colour = picture.pixelColor(x, y);
        if (colour.red() > 200 && colour.green() < 40 && colour.blue() < 40) ++count;
      }
    return count;
  };
  // The paint only asks for the wallpaper; it comes on a later turn of the loop.
  EXPECT_EQ(redPixels(), 0);
  EXPECT_TRUE(strip->tileWallpaper(file).isNull());
  ASSERT_TRUE(testsupport::waitUntil([&] { return redPixels() > 100; }));
  EXPECT_LE(std::max(strip->tileWallpaper(file).width(), 1),
            2 * AnnotationStyleStrip::kCellWidth);
}

TEST_F(StyleStripTest, TheThumbnailFollowsTheCapture) {
  ASSERT_TRUE(testsupport::waitUntil([&] { return !strip->currentThumbnail().isNull(); }));
  EXPECT_EQ(strip->currentThumbnail().size(), QSize(64, 40));
  EXPECT_DOUBLE_EQ(strip->contentAspect(), 64.0 / 40.0);
}

}  // namespace
