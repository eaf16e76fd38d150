// The inspector's pages on a loaded project, driven as a user would: the look
// page's canvas and frame, the feature sections, the zoom, clip and cursor
// controls, the captions page with its list and the cutting by words, and the
// audio controls with the soundtrack export.
#include "media/TestMovie.h"
#include "annotation/widgets/InspectorFillSwatchRow.h"
#include "studio/inspector/RecordingStudioLookInspector.h"
#include "studio/StudioModelExport.h"
#include "studio/ShownText.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/inspector/StudioAudioControls.h"
#include "studio/inspector/StudioCaptionsControls.h"
#include "studio/inspector/StudioFeatureSections.h"
#include "studio/inspector/StudioInspector.h"
#include "studio/inspector/StudioTranscriptEditPanel.h"
#include "studio/inspector/StudioZoomControls.h"
#include "ui/AppearanceScope.h"
#include "ui/EditorSection.h"
#include "ui/InspectorActionButton.h"
#include "ui/InspectorIconButton.h"
#include "ui/InspectorPopover.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorToggle.h"
#include "ui/KitLabel.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/InspectorTile.h"
#include "ui/Motion.h"
#include "support/MacKeyNames.h"
#include "support/WindowsShown.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTest>
#include <QTextCursor>

using namespace studiotest;

namespace {

class StudioInspectorPagesTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;
  std::unique_ptr<StudioModelExport> exportController;
  MotionTransaction motion;
  std::unique_ptr<StudioInspector> inspector;

  void open() {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
    exportController = std::make_unique<StudioModelExport>(*model, services.notifier);
    inspector = std::make_unique<StudioInspector>(*model, motion, services.defaults, services.presetStore, services.background(),
                                                  *exportController);
    inspector->resize(312, 900);
    inspector->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return inspector->pageWidget() != nullptr; }));
  }

  template <typename T>
  T *find(const QString &name) const {
    return inspector->pageWidget()->findChild<T *>(name);
  }
  EditorSection *section(const QString &title) const { return inspector->featureSections()->section(title); }

  static void type(InspectorSlider *slider, const QString &text) {
    slider->valueField()->setFocus();
    QTest::keyClick(slider->valueField(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(slider->valueField(), &press);
    }
    QTest::keyClick(slider->valueField(), Qt::Key_Return);
  }

  // A photograph of the column, to look at beside the design.
  void photograph(const QString &name) const {
    QApplication::processEvents();
    const QString folder = testsupport::outputDir(QStringLiteral("studio")) + QStringLiteral("/inspector-");
    inspector->grab().save(folder + name + QStringLiteral(".png"));
    AppearanceScope::setForcedDark(inspector.get(), true);
    QApplication::processEvents();
    inspector->grab().save(folder + name + QStringLiteral("-dark.png"));
    AppearanceScope::setForcedDark(inspector.get(), std::nullopt);
    QApplication::processEvents();
  }

  static void clickSegment(InspectorSegmented *picker, int index) {
    QWidget *segment = picker->segments().at(index);
    QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
  }

  static RecordingTranscript transcript() {
    RecordingTranscript result;
    result.words = {{"Hello", 1, 1.4}, {" um", 1.6, 1.8}, {" world", 2, 2.4}, {" again", 5, 5.5}};
    result.cues = {{QUuid::createUuid(), 1, 2.5, "Hello um world"}, {QUuid::createUuid(), 5, 6, "again"}};
    return result;
  }

  void transcribe() {
    model->transcribe();
    services.transcriber.finish(transcript());
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->subtitleCues().size() == 2; }));
  }
};

// --- Look page ----------------------------------------------------------------------------

TEST_F(StudioInspectorPagesTest, TheLookPageSetsTheCanvasAndTheFrameWithoutUndoSteps) {
  open();
  RecordingStudioLookInspector *look = inspector->lookInspector();
  ASSERT_TRUE(look);
  EXPECT_TRUE(look->fitControl()->isHidden()) << "no fit or fill for the recording's own aspect";
  clickSegment(look->aspectControl(), 2);
  EXPECT_EQ(model->exportAspect(), ExportAspectPreset::vertical9x16);
  EXPECT_FALSE(look->fitControl()->isHidden());
  EXPECT_EQ(look->aspectControl()->segments()[2]->toolTip(), "Vertical 9:16 - Shorts, Reels, TikTok");
  clickSegment(look->fitControl(), 1);
  EXPECT_EQ(model->exportAspectMode(), ExportAspectContentMode::fit);

  EXPECT_TRUE(look->frameResetButton()->isHidden());
  type(look->paddingSlider(), QStringLiteral("12%"));
  EXPECT_DOUBLE_EQ(model->style().padding, 0.12);
  type(look->cornersSlider(), QStringLiteral("5"));
  EXPECT_DOUBLE_EQ(model->style().cornerRadius, 0.05) << "a number without its sign is a percent too";
  EXPECT_FALSE(look->frameResetButton()->isHidden());
  look->frameResetButton()->click();
  EXPECT_DOUBLE_EQ(model->style().padding, 0.06);
  EXPECT_DOUBLE_EQ(model->style().cornerRadius, 0.02);
  EXPECT_EQ(look->paddingSlider()->valueField()->text(), "6%");
  EXPECT_TRUE(look->frameResetButton()->isHidden());

  photograph(QStringLiteral("look"));
  RecordingStudioStyle bare = model->style();
  bare.background = AnnotationBackgroundStyle::none();
  model->setStyle(bare);
  EXPECT_FALSE(look->shadowSlider()->isEnabled()) << "no backdrop casts no shadow";
  EXPECT_FALSE(model->editUndoManager().canUndo());
}

TEST_F(StudioInspectorPagesTest, TheBackgroundRowPreviewsOnHoverAndSetsTheFillOnClick) {
  open();
  RecordingStudioLookInspector *look = inspector->lookInspector();
  ASSERT_TRUE(look && look->fillRow());
  const AnnotationBackgroundStyle before = model->style().background;
  const AnnotationBackgroundStyle second = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(1));
  ASSERT_FALSE(before == second);
  InspectorTile *tile = look->fillRow()->swatchTiles().at(1);
  ASSERT_FALSE(tile->size().isEmpty());

  QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), tile->mapToGlobal(QPointF(4, 4)));
  QApplication::sendEvent(tile, &enter);
  EXPECT_EQ(model->previewBackground(), std::optional(second)) << "the canvas shows the hovered fill";
  EXPECT_EQ(model->style().background, before) << "the style keeps its own";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(tile, &leave);
  EXPECT_FALSE(model->previewBackground());

  QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  EXPECT_EQ(model->style().background, second);
  EXPECT_TRUE(tile->isSelected());
  EXPECT_FALSE(model->editUndoManager().canUndo()) << "a look setting makes no undo step";
  EXPECT_TRUE(model->hasUnsavedChanges());
  services.scheduler.advance(0.3);
  model->waitUntilProjectFilesWritten();
  EXPECT_TRUE(QFile::exists(project.file(QStringLiteral("edit.draft.json"))));

  // A fill set elsewhere (a saved style) moves the row's mark.
  RecordingStudioStyle solid = model->style();
  solid.background = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::black());
  model->setStyle(solid);
  EXPECT_FALSE(tile->isSelected());
  EXPECT_TRUE(look->fillRow()->moreTile()->isSelected());
}

// Confirms the open wallpaper panel with `path` (or cancels it without one).
void answerWallpaperPanel(StudioInspector &inspector, const std::optional<QString> &path) {
  ASSERT_TRUE(testsupport::waitUntil([&] { return inspector.wallpaperPanel() && inspector.wallpaperPanel()->isVisible(); }));
  QFileDialog *panel = inspector.wallpaperPanel();
  EXPECT_EQ(panel->windowTitle(), QStringLiteral("Choose Video Background Wallpaper"));
  EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
  if (!path) return panel->reject();
  panel->selectFile(*path);
  static_cast<QDialog *>(panel)->accept();
}

TEST_F(StudioInspectorPagesTest, APickedWallpaperBecomesTheBackgroundAndARecentWallpaper) {
  open();
  QTemporaryDir pictures;
  const QString beach = pictures.filePath(QStringLiteral("beach.png"));
  const QString notes = pictures.filePath(QStringLiteral("notes.txt"));
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(beach, "PNG"));
  QFile text(notes);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("not a picture") > 0);
  text.close();
  const AnnotationBackgroundStyle before = model->style().background;
  const auto wallpaperPath = [&] {
    const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&model->style().background.fill);
    return wallpaper ? wallpaper->url.toLocalFile() : QString();
  };
  const auto recent = [&] {
    QStringList paths;
    for (const AnnotationCustomWallpaper &wallpaper : services.wallpaperStore.recentWallpapers())
      paths << wallpaper.url.toLocalFile();
    return paths;
  };

  inspector->pickWallpaper();
  answerWallpaperPanel(*inspector, std::nullopt);
  EXPECT_EQ(model->style().background, before) << "a cancelled panel changes nothing";
  EXPECT_TRUE(recent().isEmpty());

  inspector->pickWallpaper();
  answerWallpaperPanel(*inspector, beach);
  ASSERT_EQ(QDir::cleanPath(QFileInfo(wallpaperPath()).absoluteFilePath()),
            QDir::cleanPath(QFileInfo(beach).absoluteFilePath()))
      << "the picked file itself, not a copy";
  EXPECT_EQ(QImage(wallpaperPath()).pixelColor(0, 0), QColor(Qt::darkGreen));
  EXPECT_EQ(recent(), QStringList{QDir::cleanPath(QFileInfo(beach).absoluteFilePath())});
  EXPECT_TRUE(inspector->lookInspector()->fillRow()->moreTile()->isSelected());
  EXPECT_FALSE(model->editUndoManager().canUndo());

  // A file the store does not take as a picture is still the background, but not listed.
  inspector->pickWallpaper();
  answerWallpaperPanel(*inspector, notes);
  EXPECT_TRUE(wallpaperPath().endsWith(QStringLiteral(".txt")));
  EXPECT_EQ(recent(), QStringList{QDir::cleanPath(QFileInfo(beach).absoluteFilePath())});
}

// --- Feature sections -----------------------------------------------------------------------

TEST_F(StudioInspectorPagesTest, SectionsFollowTheRecordingAndSummariseTheirState) {
  project.writeManifest([](CaptureManifest &manifest) {
    manifest.pointerSynthesized = true;
    manifest.pressEffectsBaked = false;
  });
  const testsupport::WindowsShown windows;
  open();
  EXPECT_EQ(windows.other(inspector.get()), QStringList()) << "a section or control shown before it was placed";
  EXPECT_TRUE(section("Camera")->isHidden()) << "no camera was recorded";
  EXPECT_TRUE(section("Captions")->isHidden()) << "no microphone, no subtitles";
  EXPECT_TRUE(section("Keystrokes")->isHidden());
  EXPECT_TRUE(section("Speed Badge")->isHidden());
  EXPECT_EQ(section("Zoom")->detail(), "None yet");
  EXPECT_EQ(section("Clip")->detail(), "1×");
  EXPECT_EQ(section("Audio")->detail(), "100%");
  EXPECT_EQ(section("Cursor")->detail(), "1.7× · Clicks");

  inspector->scrollArea()->ensureWidgetVisible(section("Audio"));
  photograph(QStringLiteral("sections"));
  section("Zoom")->toggle()->click();
  EXPECT_FALSE(model->zoomEnabled());
  EXPECT_FALSE(section("Zoom")->detail()) << "a switched-off feature has no summary";

  auto *reset = find<InspectorResetButton>(QStringLiteral("StudioResetCursorSize"));
  EXPECT_TRUE(reset->isHidden());
  type(find<InspectorSlider>(QStringLiteral("StudioCursorSize")), QStringLiteral("2.5x"));
  EXPECT_DOUBLE_EQ(model->style().cursorScale, 2.5);
  EXPECT_EQ(section("Cursor")->detail(), "2.5× · Clicks");
  EXPECT_FALSE(reset->isHidden());
  reset->click();
  EXPECT_DOUBLE_EQ(model->style().cursorScale, 1.7);
  find<InspectorToggleRow>(QStringLiteral("StudioClickHighlights"))->toggle()->click();
  EXPECT_FALSE(model->showsClickEffects());
  EXPECT_EQ(section("Cursor")->detail(), "1.7×");
  section("Cursor")->toggle()->click();
  EXPECT_TRUE(model->style().hidesCursor);

  model->setAudioVolume(0.5);
  EXPECT_EQ(section("Audio")->detail(), "50%");
}

TEST_F(StudioInspectorPagesTest, AClipsSpeedIsOneStepAndASpedUpClipOffersTheBadge) {
  open();
  model->splitClip(5);
  model->selectClip(model->clipTimeline().segments[1].id);
  EXPECT_EQ(section("Clip")->detail(), "2 of 2 · 1×");
  auto *speeds = find<InspectorSegmented>(QStringLiteral("StudioClipSpeed"));
  auto *trash = find<InspectorIconButton>(QStringLiteral("StudioDeleteClip"));
  auto *nudge = find<InspectorToggleRow>(QStringLiteral("StudioSpeedBadgeNudge"));
  EXPECT_FALSE(trash->isHidden());
  EXPECT_TRUE(nudge->isHidden());
  const std::size_t steps = model->editUndoManager().undoCount();
  clickSegment(speeds, 1);
  EXPECT_DOUBLE_EQ(model->clipTimeline().segments[1].speed, 1.5);
  EXPECT_EQ(model->editUndoManager().undoCount(), steps + 1);
  clickSegment(speeds, 1);
  EXPECT_EQ(model->editUndoManager().undoCount(), steps + 1) << "the chosen speed again is no step";
  EXPECT_EQ(section("Clip")->detail(), "2 of 2 · 1.5×");
  EXPECT_FALSE(section("Speed Badge")->isHidden());
  EXPECT_FALSE(nudge->isHidden());
  inspector->scrollArea()->ensureWidgetVisible(section("Clip"));
  photograph(QStringLiteral("clip"));
  nudge->toggle()->click();
  EXPECT_TRUE(model->showsSpeedBadge());
  EXPECT_TRUE(nudge->isHidden());
  EXPECT_EQ(section("Speed Badge")->detail(), "Top right");
  clickSegment(section("Speed Badge")->content()->findChild<InspectorSegmented *>(QStringLiteral("StudioPlacementBottom")), 1);
  EXPECT_EQ(model->speedBadgePlacement(), RecordingKeystrokePlacement::bottomCenter);
  EXPECT_EQ(section("Speed Badge")->detail(), "Bottom center");

  model->setSelectedClipID(std::nullopt);
  EXPECT_TRUE(trash->isHidden()) << "nothing selected, nothing to delete";
}

// --- Zoom -----------------------------------------------------------------------------------

TEST_F(StudioInspectorPagesTest, TheZoomPageTunesTheCueLiveAndFixesItsTarget) {
  open();
  auto *autoZoom = find<InspectorActionButton>(QStringLiteral("StudioAutoZoom"));
  EXPECT_FALSE(autoZoom->isEnabled());
  EXPECT_EQ(autoZoom->toolTip(), "No clicks were recorded");
  find<InspectorActionButton>(QStringLiteral("StudioAddZoom"))->click();
  ASSERT_EQ(inspector->content().kind, StudioInspectorContent::Kind::zoom) << "the new zoom's page opens";
  const std::size_t steps = model->editUndoManager().undoCount();
  const auto controls = [&] { return find<StudioZoomControls>(QStringLiteral("StudioZoomControls")); };
  ASSERT_TRUE(controls());
  ASSERT_TRUE(controls()->targetReadout()) << "without a recorded pointer a new zoom aims at a fixed point";
  EXPECT_EQ(controls()->targetReadout()->text(), "50, 50");
  EXPECT_FALSE(controls()->edgeSlider());
  type(controls()->zoomSlider(), QStringLiteral("2.5×"));
  EXPECT_DOUBLE_EQ(model->selectedCue()->zoom, 2.5);

  clickSegment(controls()->anchorControl(), 0);
  EXPECT_EQ(model->selectedCue()->anchorMode, ZoomAnchorMode::pointerAnchor);
  ASSERT_TRUE(controls()->edgeSlider());
  type(controls()->edgeSlider(), QStringLiteral("40%"));
  EXPECT_DOUBLE_EQ(model->selectedCue()->boundsBias, 0.4);
  type(controls()->zoomSlider(), QStringLiteral("2x"));
  EXPECT_DOUBLE_EQ(model->selectedCue()->zoom, 2);
  EXPECT_EQ(model->editUndoManager().undoCount(), steps) << "tuning is live, without steps";

  clickSegment(controls()->anchorControl(), 2);
  EXPECT_EQ(model->selectedCue()->anchorMode, ZoomAnchorMode::pinnedAnchor);
  ASSERT_TRUE(controls()->targetReadout());
  EXPECT_EQ(controls()->targetReadout()->text(), "50, 50") << "no pointer at the playhead: the target stays";
  EXPECT_FALSE(controls()->edgeSlider());
  photograph(QStringLiteral("zoom-fixed"));

  auto *page = inspector->pageWidget();
  auto toggles = page->findChildren<InspectorToggle *>();
  ASSERT_FALSE(toggles.isEmpty());
  toggles.front()->click();
  EXPECT_FALSE(model->selectedCue()->isEnabled);
  EXPECT_FALSE(controls()->isEnabled()) << "a switched-off zoom is dimmed";

  model->setZoomEnabled(false);
  auto *turnOn = find<InspectorActionButton>(QStringLiteral("StudioZoomTurnOn"));
  ASSERT_TRUE(turnOn);
  turnOn->click();
  EXPECT_TRUE(model->zoomEnabled());
  EXPECT_EQ(inspector->content().kind, StudioInspectorContent::Kind::zoom) << "the page stays";
}

// --- Captions ---------------------------------------------------------------------------------

TEST_F(StudioInspectorPagesTest, TheCaptionsPageListsCorrectsAndRemovesTheLines) {
  project.writeManifest([](CaptureManifest &manifest) { manifest.includesMicrophone = true; });
  const testsupport::WindowsShown windows;
  open();
  EXPECT_EQ(windows.other(inspector.get()), QStringList()) << "the section shows with its column, never as a window";
  EXPECT_EQ(section("Captions")->detail(), "Transcribe");
  EXPECT_EQ(testsupport::macKeyNamesIn(*inspector), QStringList());
  find<InspectorActionButton>(QStringLiteral("StudioTranscribe"))->click();
  EXPECT_EQ(section("Captions")->detail(), "Transcribing…");
  EXPECT_EQ(testsupport::macKeyNamesIn(*inspector), QStringList()) << "the hint while it transcribes";
  services.transcriber.finish(transcript());
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->subtitleCues().size() == 2; }));
  EXPECT_EQ(section("Captions")->detail(), "2 Lines");
  auto *edit = find<InspectorActionButton>(QStringLiteral("StudioEditCaptions"));
  ASSERT_TRUE(edit);
  edit->click();
  ASSERT_EQ(inspector->content().kind, StudioInspectorContent::Kind::page);

  auto *list = find<StudioSubtitleList>(QStringLiteral("StudioSubtitleList"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->rows().size(), 2);
  EXPECT_EQ(list->rows()[0]->timestamp(), "0:01");
  model->splitClip(4.5);
  model->selectClip(model->clipTimeline().segments[1].id);
  model->deleteSelectedClip();
  EXPECT_EQ(list->rows()[1]->timestamp(), "–:––") << "the second line's sound was cut";
  EXPECT_FALSE(list->rows()[1]->timestampButton()->isEnabled());
  model->undo();

  photograph(QStringLiteral("captions"));
  // Hovering a line previews its moment; leaving clears only a preview of its own.
  const auto hover = [](QWidget *row, bool enter) {
    if (enter) {
      QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
      QApplication::sendEvent(row, &event);
    } else {
      QEvent event(QEvent::Leave);
      QApplication::sendEvent(row, &event);
    }
  };
  hover(list->rows()[0], true);
  EXPECT_EQ(model->hoverPreviewTime(), 1.0);
  hover(list->rows()[1], true);
  hover(list->rows()[0], false);
  EXPECT_EQ(model->hoverPreviewTime(), 5.0) << "the next line's moment stays";
  hover(list->rows()[1], false);
  EXPECT_FALSE(model->hoverPreviewTime());
  QTest::mouseClick(list->rows()[1]->timestampButton(), Qt::LeftButton);
  EXPECT_NEAR(model->currentTime(), 5, 1e-3) << "a timestamp jumps to its line";
  EXPECT_TRUE(list->rows()[1]->isActive());
  StudioSubtitleRow *first = list->rows()[0];
  first->textField()->setFocus();
  first->textField()->moveCursor(QTextCursor::End);
  QTest::keyClicks(first->textField(), QStringLiteral("!"));
  EXPECT_EQ(first->textField()->toPlainText(), "Hello um world!");
  EXPECT_EQ(model->subtitleCues()[0].text, "Hello um world!");
  EXPECT_EQ(list->rows()[0], first) << "typing keeps the row";
  services.scheduler.advance(0.6);
  EXPECT_EQ(model->editUndoManager().undoActionName(), "Edit Subtitle");

  find<InspectorActionButton>(QStringLiteral("StudioRemoveSubtitles"))->click();
  EXPECT_TRUE(model->subtitleCues().empty());
  EXPECT_EQ(inspector->content().kind, StudioInspectorContent::Kind::page) << "the microphone keeps the page";
  EXPECT_TRUE(find<InspectorActionButton>(QStringLiteral("StudioTranscribe")));
  model->undo();
  EXPECT_EQ(model->subtitleCues().size(), 2u);
  EXPECT_TRUE(find<StudioSubtitleList>(QStringLiteral("StudioSubtitleList")));
}

TEST_F(StudioInspectorPagesTest, WordsAreSelectedByShiftClickAndCutAndANewTranscriptKeepsTheSelectedPositions) {
  project.writeManifest([](CaptureManifest &manifest) { manifest.includesMicrophone = true; });
  open();
  transcribe();
  inspector->setPage(StudioInspectorPage::captions);
  clickSegment(find<InspectorSegmented>(QStringLiteral("StudioTranscriptTabs")), 1);
  auto *panel = find<StudioTranscriptEditPanel>(QStringLiteral("StudioTranscriptEditPanel"));
  ASSERT_TRUE(panel);
  EXPECT_EQ(find<InspectorActionButton>(QStringLiteral("StudioCutFillers"))->title(), "Fillers (1)");

  StudioTranscriptWordFlow *flow = panel->flow();
  const auto clickWord = [&](int index, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(flow, Qt::LeftButton, modifiers, flow->wordFrame(index).center().toPoint());
  };
  clickWord(2, {});
  EXPECT_EQ(panel->selection(), (StudioTranscriptEditPanel::Selection{2, 2}));
  EXPECT_NEAR(model->currentTime(), 2, 1e-3) << "a plain click jumps to the word";
  clickWord(0, Qt::ShiftModifier);
  EXPECT_EQ(panel->selection(), (StudioTranscriptEditPanel::Selection{0, 2}));
  clickWord(1, Qt::ShiftModifier);
  EXPECT_EQ(panel->selection(), (StudioTranscriptEditPanel::Selection{0, 2})) << "a shift-click never shrinks";
  EXPECT_EQ(panel->cutButton()->title(), "Cut 3 Words");
  photograph(QStringLiteral("edit-video"));
  panel->cutButton()->click();
  EXPECT_FALSE(panel->selection());
  EXPECT_EQ(model->editUndoManager().undoActionName(), "Cut Words");
  EXPECT_FALSE(model->transcriptWordSurvives(1));
  EXPECT_TRUE(find<InspectorActionButton>(QStringLiteral("StudioCutFillers"))->isHidden()) << "the filler is gone";

  clickWord(3, {});
  ASSERT_EQ(panel->selection(), (StudioTranscriptEditPanel::Selection{3, 3}));
  const auto retranscribe = [&](const RecordingTranscript &words) {
    model->transcribe();
    services.transcriber.finish(words);
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->transcriptWords().size() == words.words.size(); }));
    ASSERT_EQ(find<StudioTranscriptEditPanel>(QStringLiteral("StudioTranscriptEditPanel")), panel);
  };
  RecordingTranscript shorter;
  shorter.words = {{"Only", 6, 6.4}, {" two", 7, 7.4}};
  shorter.cues = {{QUuid::createUuid(), 6, 8, "Only two"}};
  retranscribe(shorter);
  EXPECT_EQ(panel->selection(), (StudioTranscriptEditPanel::Selection{3, 3})) << "kept past the new end, marking nothing";
  const auto segments = model->clipTimeline().segments;
  panel->cutButton()->click();
  EXPECT_EQ(model->clipTimeline().segments, segments) << "a range past the end cuts nothing";
  EXPECT_FALSE(panel->selection()) << "and the selection goes all the same";

  clickWord(1, {});
  RecordingTranscript longer = shorter;
  longer.words.push_back({" three", 8, 8.4});
  longer.words[1] = {" later", 7.5, 7.9};
  retranscribe(longer);
  EXPECT_EQ(panel->selection(), (StudioTranscriptEditPanel::Selection{1, 1})) << "the position stays selected";
  panel->cutButton()->click();
  EXPECT_FALSE(model->transcriptWordSurvives(1)) << "and marks the new word there";
  EXPECT_TRUE(model->transcriptWordSurvives(0));
  EXPECT_TRUE(model->transcriptWordSurvives(2));
}

TEST_F(StudioInspectorPagesTest, DeleteAndEscapeGoToTheFocusedWordsBeforeTheWindowsShortcuts) {
  project.writeManifest([](CaptureManifest &manifest) { manifest.includesMicrophone = true; });
  open();
  transcribe();
  inspector->setPage(StudioInspectorPage::captions);
  clickSegment(find<InspectorSegmented>(QStringLiteral("StudioTranscriptTabs")), 1);
  auto *panel = find<StudioTranscriptEditPanel>(QStringLiteral("StudioTranscriptEditPanel"));
  ASSERT_TRUE(panel);
  // What the Studio window binds to Delete: removing the lane's item. Escape goes back to the look page.
  int windowDeletes = 0;
  auto *deleteShortcut = new QShortcut(QKeySequence(Qt::Key_Delete), inspector.get());
  QObject::connect(deleteShortcut, &QShortcut::activated, deleteShortcut, [&windowDeletes] { ++windowDeletes; });
  QApplication::setActiveWindow(inspector.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
  StudioTranscriptWordFlow *flow = panel->flow();
  QTest::mouseClick(flow, Qt::LeftButton, {}, flow->wordFrame(0).center().toPoint());
  QTest::mouseClick(flow, Qt::LeftButton, Qt::ShiftModifier, flow->wordFrame(1).center().toPoint());
  ASSERT_EQ(panel->selection(), (StudioTranscriptEditPanel::Selection{0, 1}));
  ASSERT_TRUE(panel->hasFocus());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(panel->selection());
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_EQ(inspector->page(), std::optional(StudioInspectorPage::captions)) << "Escape cleared the words, not the page";
  QTest::mouseClick(flow, Qt::LeftButton, {}, flow->wordFrame(2).center().toPoint());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  EXPECT_FALSE(model->transcriptWordSurvives(2)) << "Delete cut the selected word";
  EXPECT_TRUE(model->transcriptWordSurvives(0));
  EXPECT_EQ(windowDeletes, 0);
  // With nothing selected, Escape goes back again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(testsupport::waitUntil([&] { return !inspector->page(); }, 2000));
}

// --- Audio --------------------------------------------------------------------------------------

TEST_F(StudioInspectorPagesTest, TheSoundtrackExportsFromItsOptionsAndOffersItselfAgainAfterAnEdit) {
  open();
  auto *audio = inspector->pageWidget()->findChild<StudioAudioControls *>();
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->replaceButton()->title(), "Replace");
  EXPECT_TRUE(audio->chip() == nullptr);
  auto *face = qobject_cast<InspectorActionButton *>(audio->exportFace());
  ASSERT_TRUE(face);
  EXPECT_EQ(face->title(), "Export…");
  face->click();
  ASSERT_TRUE(audio->optionsWindow());
  auto *formats = audio->optionsWindow()->findChild<InspectorSegmented *>(QStringLiteral("StudioAudioExportFormat"));
  clickSegment(formats, 1);
  EXPECT_EQ(model->audioExportFormat(), RecordingAudioFormat::wav);
  audio->optionsWindow()->findChild<InspectorPopover *>()->confirmButton()->click();
  ASSERT_EQ(services.audioExporter.runs.size(), 1u);
  services.audioExporter.runs[0].progress(0.45);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->audioExportState().progress == 0.45; }));
  inspector->scrollArea()->ensureWidgetVisible(audio);
  photograph(QStringLiteral("audio-exporting"));
  auto *percent = audio->exportFace()->findChild<KitLabel *>(QStringLiteral("StudioAudioExportPercent"));
  ASSERT_TRUE(percent);
  EXPECT_EQ(percent->text(), "45%");
  const QString rendered = services.folder.filePath(QStringLiteral("render.wav"));
  QFile file(rendered);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("RIFF");
  file.close();
  services.audioExporter.runs[0].finish(QUrl::fromLocalFile(rendered));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return model->audioExportState().kind == RecordingStudioExportState::Kind::finished; }));
  EXPECT_EQ(audio->exportFace()->findChild<QWidget *>()->toolTip(), "Reveal Demo.wav in File Manager");

  type(audio->volumeSlider(), QStringLiteral("80%"));
  EXPECT_DOUBLE_EQ(model->audioVolume(), 0.8);
  face = qobject_cast<InspectorActionButton *>(audio->exportFace());
  ASSERT_TRUE(face) << "after an edit the export can run again";
  EXPECT_EQ(face->title(), "Export…");
}

TEST_F(StudioInspectorPagesTest, ANarrationChosenInThePanelShowsItsChipAndGoesWithTheResetButton) {
  open();
  testmovie::Recipe recipe;
  recipe.video = false;
  recipe.seconds = 12;
  const QString voice = services.folder.filePath(QStringLiteral("voice.m4a"));
  ASSERT_TRUE(testmovie::write(voice, recipe));
  auto *audio = inspector->pageWidget()->findChild<StudioAudioControls *>();
  ASSERT_TRUE(audio);
  audio->replaceButton()->click();
  auto *panel = qobject_cast<QFileDialog *>(audio->filePanel());
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->windowTitle(), "Choose Replacement Audio");
  panel->selectFile(voice);
  QMetaObject::invokeMethod(panel, "accept");
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->replacementAudio().has_value(); }, 10000));
  ASSERT_TRUE(audio->chip());
  EXPECT_EQ(audio->chip()->findChild<KitLabel *>(QStringLiteral("StudioReplacementName"))->text(), "voice.m4a");
  EXPECT_EQ(audio->chip()->findChild<KitLabel *>(QStringLiteral("StudioReplacementLength"))->text(), "0:12");
  auto *drift = audio->chip()->findChild<QWidget *>(QStringLiteral("StudioReplacementDrift"));
  ASSERT_TRUE(drift);
  EXPECT_EQ(drift->toolTip(), "Runs 2.0s longer than the cut - the tail is dropped");
  EXPECT_EQ(section("Audio")->detail(), "voice.m4a");
  inspector->scrollArea()->ensureWidgetVisible(audio);
  photograph(QStringLiteral("audio-narration"));

  auto *useRecorded = section("Audio")->findChild<InspectorResetButton *>(QStringLiteral("StudioUseRecordedAudio"));
  ASSERT_TRUE(useRecorded);
  EXPECT_FALSE(useRecorded->isHidden());
  EXPECT_TRUE(section("Audio")->findChild<InspectorClearButton *>(QStringLiteral("StudioRemoveReplacementAudio"))->isHidden())
      << "the recording has its own sound: the button brings it back";
  useRecorded->click();
  EXPECT_FALSE(model->replacementAudio());
  EXPECT_FALSE(audio->chip());
  EXPECT_EQ(section("Audio")->detail(), "100%");
}

// Outside text on the soundtrack's controls (the chosen file's name, the
// encoder's words when the export fails) shows in their tooltips as written.
TEST_F(StudioInspectorPagesTest, TheSoundtrackTooltipsShowFileNamesAndFailuresAsWritten) {
  open();
  testmovie::Recipe recipe;
  recipe.video = false;
  recipe.seconds = 10;
  const QString voice = services.folder.filePath(kMarkupFileNames[1]);
  ASSERT_TRUE(testmovie::write(voice, recipe));
  model->replaceAudio(QUrl::fromLocalFile(voice));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->replacementAudio().has_value(); }, 10000));
  auto *audio = inspector->pageWidget()->findChild<StudioAudioControls *>();
  ASSERT_TRUE(audio && audio->chip());
  EXPECT_EQ(shownToolTip(audio->chip()->toolTip()), model->replacementAudio()->displayName);
  EXPECT_TRUE(model->replacementAudio()->displayName.contains(QLatin1String("&amp;")));

  auto *face = qobject_cast<InspectorActionButton *>(audio->exportFace());
  ASSERT_TRUE(face);
  face->click();
  ASSERT_TRUE(audio->optionsWindow());
  audio->optionsWindow()->findChild<InspectorPopover *>()->confirmButton()->click();
  ASSERT_EQ(services.audioExporter.runs.size(), 1u);
  const QString failure = QStringLiteral("Could not write <b>x</b> &amp; <img src=y>: No space left on device");
  services.audioExporter.runs[0].finish(
      RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::writerFailed, failure));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return model->audioExportState().kind == RecordingStudioExportState::Kind::failed; }));
  EXPECT_EQ(shownToolTip(audio->exportFace()->findChild<QWidget *>()->toolTip()), failure);
}

}  // namespace
