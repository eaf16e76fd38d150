// The inspector column on a loaded project: which page the selection shows,
// the way back from each page, the item pages' headers and removal, and the
// remembered folded sections.
#include "studio/inspector/StudioCameraLayoutPicker.h"
#include "studio/inspector/StudioCameraLayoutTile.h"
#include "studio/StudioModelTestSupport.h"
#include "support/WindowsShown.h"
#include "studio/inspector/StudioFeatureSections.h"
#include "studio/inspector/StudioInspector.h"
#include "ui/InspectorSegmented.h"
#include "studio/inspector/panes/StudioRedactionInspectorControls.h"
#include "studio/inspector/StudioInspectorBackButton.h"
#include "studio/inspector/StudioInspectorFade.h"
#include "studio/inspector/RecordingStudioLookInspector.h"
#include "studio/StudioModelExport.h"
#include "ui/InspectorIconButton.h"
#include "ui/EditorSection.h"
#include "ui/KitLabel.h"
#include "studio/document/RecordingEditDocument.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorActionButton.h"
#include "studio/inspector/StudioInspectorSummaries.h"
#include "ui/Motion.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

using namespace studiotest;

namespace {

TEST(StudioFoldedSections, FoldingAndUnfoldingRewritesTheSortedSet) {
  struct Case {
    const char *stored;
    const char *name;
    bool expanded;
    const char *written;
  };
  const Case cases[] = {
      {"", "Speed Badge", false, "Speed Badge"},
      {"Speed Badge", "Camera", false, "Camera,Speed Badge"},
      {"Camera,Speed Badge", "Camera", true, "Speed Badge"},
      {"Speed Badge", "Speed Badge", true, ""},
      {",,Zoom,,Zoom,", "Clip", false, "Clip,Zoom"},
      {",,Zoom,,Zoom,", "Zoom", true, ""},
      {"Unknown", "Audio", false, "Audio,Unknown"},
      {"zoom", "Zoom", false, "Zoom,zoom"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StudioFoldedSections::setExpanded(QString::fromUtf8(c.stored), QString::fromUtf8(c.name), c.expanded),
              QString::fromUtf8(c.written))
        << c.stored << " / " << c.name;
  EXPECT_EQ(StudioFoldedSections::decode(QStringLiteral(",,Zoom,,Zoom,")), QSet<QString>{QStringLiteral("Zoom")});
}

class StudioInspectorTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;
  std::unique_ptr<StudioModelExport> exportController;
  MotionTransaction motion;
  std::unique_ptr<StudioInspector> inspector;

  // The inspector of the opened model, at its column's size, not shown yet.
  void makeInspector() {
    exportController = std::make_unique<StudioModelExport>(*model, services.notifier);
    inspector = std::make_unique<StudioInspector>(*model, motion, services.defaults, services.presetStore, services.background(),
                                                  *exportController);
    inspector->resize(312, 800);
  }

  void open() {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
    makeInspector();
    inspector->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return inspector->pageWidget() != nullptr; }));
  }

  // Opens the project and shows the inspector, turning the event loop until
  // the look page's top is made ahead of the page (or five seconds pass).
  void showUntilTheLookTopComes() {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
    makeInspector();
    inspector->show();
    QElapsedTimer waited;
    waited.start();
    while (!inspector->findChild<RecordingStudioLookInspector *>() && !inspector->pageWidget() && waited.elapsed() < 5000)
      QCoreApplication::processEvents();
    ASSERT_TRUE(inspector->findChild<RecordingStudioLookInspector *>()) << "the look page's top was not made ahead";
    ASSERT_FALSE(inspector->pageWidget()) << "the page came in the same turn as its top";
  }

  using Kind = StudioInspectorContent::Kind;
  Kind shown() const { return inspector->content().kind; }
  QString title() const {
    auto *label = inspector->pageWidget()->findChild<KitLabel *>(QStringLiteral("StudioInspectorPageTitle"));
    return label ? label->text() : QString();
  }
  void back() const {
    ASSERT_TRUE(inspector->backButton());
    QTest::mouseClick(inspector->backButton(), Qt::LeftButton);
  }
  InspectorIconButton *trash() const {
    return inspector->pageWidget()->findChild<InspectorIconButton *>(QStringLiteral("StudioInspectorRemove"));
  }
};

// The fade is read off the scroll area's effect: a grab of the column races
// with the page the column builds after its first paint.
TEST_F(StudioInspectorTest, TheScrollAreaFadesOutOverItsLastSixPercent) {
  open();
  auto *fade = qobject_cast<StudioInspectorFade *>(inspector->scrollArea()->graphicsEffect());
  ASSERT_NE(fade, nullptr);
  const QBrush mask = fade->mask();
  ASSERT_EQ(mask.style(), Qt::LinearGradientPattern);
  const auto *gradient = static_cast<const QLinearGradient *>(mask.gradient());
  EXPECT_EQ(gradient->coordinateMode(), QGradient::ObjectMode) << "a share of the area's own height";
  EXPECT_EQ(gradient->start(), QPointF(0, 0));
  EXPECT_EQ(gradient->finalStop(), QPointF(0, 1)) << "top to bottom";
  const QGradientStops stops = gradient->stops();
  ASSERT_EQ(stops.size(), 3);
  EXPECT_EQ(stops[0].first, 0);
  EXPECT_EQ(stops[0].second.alphaF(), 1);
  EXPECT_DOUBLE_EQ(stops[1].first, 0.94) << "whole down to 94 %";
  EXPECT_EQ(stops[1].second.alphaF(), 1);
  EXPECT_EQ(stops[2].first, 1);
  EXPECT_EQ(stops[2].second.alphaF(), 0) << "gone at the bottom";
}

// The fade renders only the part being repainted, where an opacity effect
// renders the whole page for any repaint; the pixels are the same.
TEST_F(StudioInspectorTest, TheFadeDrawsThePixelsOfAnOpacityEffectAndRendersOnlyTheRepaintedPart) {
  open();
  QTest::qWait(300);
  QScrollArea *scroll = inspector->scrollArea();
  auto *fade = qobject_cast<StudioInspectorFade *>(scroll->graphicsEffect());
  ASSERT_NE(fade, nullptr);
  const auto onScreen = [&] { return inspector->screen()->grabWindow(inspector->winId()).toImage(); };
  InspectorSlider *padding = inspector->pageWidget()->findChild<InspectorSlider *>(QStringLiteral("StudioFramePadding"));
  ASSERT_TRUE(padding);
  // A value typed in repaints the slider alone.
  padding->setValue(0.11);
  QCoreApplication::processEvents();
  const QRect slider(padding->mapTo(scroll, QPoint()), padding->size());
  EXPECT_TRUE(fade->lastRendered().contains(slider)) << "the slider was not rendered";
  EXPECT_LT(fade->lastRendered().height(), scroll->height() / 2) << "the whole page was rendered for the slider";
  const QImage updated = onScreen();
  inspector->repaint();
  EXPECT_EQ(fade->lastRendered(), scroll->rect());
  const QImage whole = onScreen();
  ASSERT_FALSE(whole.isNull());
  EXPECT_TRUE(updated == whole) << "the repainted part differs from the whole page painted afresh";
  const QImage grabbed = inspector->grab().toImage();

  auto *reference = new QGraphicsOpacityEffect;
  reference->setOpacity(1);
  reference->setOpacityMask(fade->mask());
  scroll->setGraphicsEffect(reference);
  inspector->repaint();
  EXPECT_TRUE(onScreen() == whole) << "the fade's pixels differ from an opacity effect's";
  EXPECT_TRUE(inspector->grab().toImage() == grabbed) << "a grab differs from an opacity effect's";
}

TEST_F(StudioInspectorTest, TheWallpapersAreReloadedWhenTheColumnAppears) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList paths;
  for (const char *name : {"kept.png", "removed.png"}) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    paths << folder.filePath(QLatin1String(name));
    ASSERT_TRUE(picture.save(paths.back()));
  }
  for (const QString &path : paths) services.wallpaperStore.addRecentWallpaper(path);
  ASSERT_TRUE(testsupport::waitUntil([&] { return services.wallpaperStore.recentWallpapers().size() == 2; }));
  // The reloads the additions started are over before the file goes.
  int reloads = 0;
  QObject::connect(&services.wallpaperStore, &AnnotationWallpaperStore::reloadFinished, [&] { ++reloads; });
  testsupport::waitUntil([&] { return reloads == 2; }, 2000);
  ASSERT_TRUE(QFile::remove(paths.back()));
  QTest::qWait(100);
  ASSERT_EQ(services.wallpaperStore.recentWallpapers().size(), 2);

  open();
  ASSERT_TRUE(testsupport::waitUntil([&] { return services.wallpaperStore.recentWallpapers().size() == 1; }))
      << "the removed file is no longer offered";
  EXPECT_EQ(services.wallpaperStore.recentWallpapers().front().url, QUrl::fromLocalFile(paths.front()));
  inspector->hide();
  const int before = reloads;
  inspector->show();
  EXPECT_TRUE(testsupport::waitUntil([&] { return reloads > before; })) << "and again each time it comes back";
}

TEST_F(StudioInspectorTest, TheFirstSelectionInItsOrderTakesTheColumn) {
  open();
  EXPECT_EQ(shown(), Kind::look);
  EXPECT_TRUE(inspector->lookInspector());
  EXPECT_FALSE(inspector->backButton());
  model->addText(2);
  model->addZoomCue(5);
  // Adding selects the new item alone; both selected at once come from the setters.
  model->textLane().setSelectedID(model->textOverlays().front().id);
  ASSERT_TRUE(model->selectedText());
  ASSERT_TRUE(model->selectedCue());
  EXPECT_EQ(shown(), Kind::zoom);
  EXPECT_EQ(title(), QStringLiteral("Zoom"));
  EXPECT_EQ(inspector->backButton()->toolTip(), QStringLiteral("Back to Look"));
  inspector->grab().save(testsupport::outputDir(QStringLiteral("studio")) + QStringLiteral("/inspector-zoom-page.png"));
  back();
  EXPECT_FALSE(model->zoomLane().selectedID());
  EXPECT_EQ(shown(), Kind::text) << "the text was still selected";
  EXPECT_EQ(title(), QStringLiteral("Text"));
  back();
  EXPECT_FALSE(model->textLane().selectedID());
  EXPECT_EQ(shown(), Kind::look);
}

// The look page's top is made a turn ahead of the first page. A selection
// made in that turn shows its own page, and the top made for nothing goes.
TEST_F(StudioInspectorTest, ASelectionMadeWhileTheFirstPageComesShowsItsOwnPage) {
  ASSERT_NO_FATAL_FAILURE(showUntilTheLookTopComes());
  model->addZoomCue(5);
  ASSERT_TRUE(model->selectedCue());
  ASSERT_TRUE(testsupport::waitUntil([&] { return inspector->pageWidget() != nullptr; }));
  EXPECT_EQ(shown(), Kind::zoom);
  EXPECT_EQ(title(), QStringLiteral("Zoom"));
  EXPECT_FALSE(inspector->lookInspector());
  EXPECT_TRUE(inspector->findChildren<RecordingStudioLookInspector *>().isEmpty()) << "the unused top stayed";
  back();
  EXPECT_EQ(shown(), Kind::look);
  EXPECT_TRUE(inspector->lookInspector());
  EXPECT_EQ(inspector->findChildren<RecordingStudioLookInspector *>().size(), 1);
}

// The rest of the page waits for a timer after its top: the event loop can
// send two passes of posted calls before it reads input and timers again,
// and a posted call would have held it for both halves as one turn.
TEST_F(StudioInspectorTest, ThePageAfterItsTopWaitsForTheEventLoopToReadInputAndTimers) {
  ASSERT_NO_FATAL_FAILURE(showUntilTheLookTopComes());
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(inspector->pageWidget()) << "posted calls alone made the rest of the page";
  ASSERT_TRUE(testsupport::waitUntil([&] { return inspector->pageWidget() != nullptr; }));
  EXPECT_EQ(shown(), Kind::look);
}

// The window's first frame is one turn of the event loop, and the making of
// the look page's top another: one turn holding both held the window twice
// as long before it took the user's input. A timer due at once fires once a
// turn, after the posted calls, as the window benchmark measures turns.
TEST_F(StudioInspectorTest, TheLookPagesTopIsMadeOnATurnAfterTheFirstPaint) {
  model = openedModel(services, project.url());
  ASSERT_TRUE(model->isLoaded());
  makeInspector();
  int turn = 0;
  int paintedIn = -1;
  int madeBy = -1;
  struct Paints final : QObject {
    std::function<void()> painted;
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::Paint) painted();
      return false;
    }
  } paints;
  paints.painted = [&] {
    if (paintedIn < 0) paintedIn = turn;
  };
  inspector->installEventFilter(&paints);
  QTimer turns;
  turns.setInterval(0);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    if (madeBy < 0 && inspector->findChild<RecordingStudioLookInspector *>()) madeBy = turn;
    ++turn;
  });
  turns.start();
  inspector->show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return inspector->pageWidget() != nullptr && madeBy >= 0; }));
  ASSERT_GE(paintedIn, 0);
  EXPECT_GT(madeBy, paintedIn) << "the top was made in the turn of the first paint";
  EXPECT_TRUE(inspector->lookInspector());
}

// A page replaced just before the inspector went used to live on until the
// next turn of the event loop, without its model: its look strip's poster
// then arrived and read the model that had gone with the window.
TEST_F(StudioInspectorTest, APageReplacedJustBeforeTheInspectorGoesGoesWithIt) {
  open();
  QPointer<QWidget> lookPage = inspector->pageWidget();
  ASSERT_TRUE(lookPage);
  model->addText(2);
  ASSERT_EQ(shown(), Kind::text);
  ASSERT_TRUE(lookPage) << "the replaced page goes on the next turn";
  inspector.reset();
  EXPECT_FALSE(lookPage) << "the replaced page outlived its inspector";
}

TEST_F(StudioInspectorTest, AnItemOverTheCaptionsPageGoesBackToIt) {
  project.writeManifest([](CaptureManifest &manifest) { manifest.includesMicrophone = true; });
  open();
  ASSERT_TRUE(StudioInspectorContent::hasCaptions(*model));
  inspector->setPage(StudioInspectorPage::captions);
  EXPECT_EQ(shown(), Kind::page);
  EXPECT_EQ(title(), QStringLiteral("Captions"));
  model->addRedaction(3, RecordingRedaction::Style::pixelate);
  ASSERT_TRUE(model->selectedRedaction());
  EXPECT_EQ(shown(), Kind::redaction);
  EXPECT_EQ(inspector->backButton()->backTitle(), QStringLiteral("Captions"));
  EXPECT_EQ(inspector->backButton()->toolTip(), QStringLiteral("Back to Captions"));
  back();
  EXPECT_FALSE(model->redactionLane().selectedID());
  EXPECT_EQ(shown(), Kind::page);
  back();
  EXPECT_EQ(inspector->page(), std::nullopt);
  EXPECT_EQ(shown(), Kind::look);
}

TEST_F(StudioInspectorTest, WithoutCaptionsTheCaptionsPageShowsTheLookAndClosesOnAChange) {
  open();
  ASSERT_FALSE(StudioInspectorContent::hasCaptions(*model));
  inspector->setPage(StudioInspectorPage::captions);
  EXPECT_EQ(shown(), Kind::look);
  EXPECT_EQ(inspector->page(), StudioInspectorPage::captions) << "kept until the availability changes";
}

TEST_F(StudioInspectorTest, EscapeLeavesAPageButNotWhileCropping) {
  open();
  model->addText(2);
  ASSERT_EQ(shown(), Kind::text);
  inspector->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
  model->beginVideoCrop();
  EXPECT_TRUE(inspector->backButton()->shortcut().isEmpty());
  QTest::keyClick(inspector.get(), Qt::Key_Escape);
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_EQ(shown(), Kind::text);
  model->cancelVideoCrop();
  EXPECT_EQ(inspector->backButton()->shortcut(), QKeySequence(Qt::Key_Escape));
  QTest::keyClick(inspector.get(), Qt::Key_Escape);
  // A shortcut presses the button with a short animation.
  EXPECT_TRUE(testsupport::waitUntil([&] { return shown() == Kind::look; }, 2000));
}

TEST_F(StudioInspectorTest, ItemPagesTellTheirItemAndRemoveItInOneStep) {
  open();
  struct Case {
    std::function<void()> add;
    QString title;
    QString removeHelp;
    QString undoName;
  };
  const std::vector<Case> cases = {
      {[&] { model->addRedaction(3, RecordingRedaction::Style::blur); }, QStringLiteral("Blur"),
       QStringLiteral("Remove Blur"), QStringLiteral("Remove Pixelate")},
      {[&] { model->addRedaction(3, RecordingRedaction::Style::pixelate); }, QStringLiteral("Pixelate"),
       QStringLiteral("Remove Pixelate"), QStringLiteral("Remove Pixelate")},
      {[&] { model->addText(2); }, QStringLiteral("Text"), QStringLiteral("Remove Text"), QStringLiteral("Remove Text")},
      {[&] { model->addZoomCue(6); }, QStringLiteral("Zoom"), QStringLiteral("Remove Zoom"),
       QStringLiteral("Remove Zoom")},
  };
  for (const Case &c : cases) {
    c.add();
    ASSERT_NE(shown(), Kind::look) << c.title.toStdString();
    EXPECT_EQ(title(), c.title);
    ASSERT_TRUE(trash());
    EXPECT_EQ(trash()->toolTip(), c.removeHelp);
    QTest::mouseClick(trash(), Qt::LeftButton);
    EXPECT_EQ(shown(), Kind::look) << c.title.toStdString();
    EXPECT_EQ(model->editUndoManager().undoActionName(), c.undoName);
    model->editUndoManager().undo();
    model->zoomLane().setSelectedID(std::nullopt);
    model->textLane().setSelectedID(std::nullopt);
    model->redactionLane().setSelectedID(std::nullopt);
  }
  EXPECT_EQ(model->redactions().size(), 2u) << "each undo brought its item back";
}

TEST_F(StudioInspectorTest, ABoxSwitchedToBlurRenamesItsPageInPlace) {
  open();
  model->addRedaction(3, RecordingRedaction::Style::pixelate);
  ASSERT_EQ(shown(), Kind::redaction);
  QWidget *page = inspector->pageWidget();
  auto *pane = page->findChild<StudioRedactionInspectorControls *>();
  ASSERT_TRUE(pane);
  const auto symbol = [&] {
    auto *found = inspector->pageWidget()->findChild<QWidget *>(QStringLiteral("StudioInspectorPageSymbol"));
    return found ? found->property("systemName").toString() : QString();
  };
  EXPECT_EQ(symbol(), QStringLiteral("squareshape.split.3x3"));
  QWidget *blur = pane->styleSwitch()->segments().at(1);
  pane->resize(284, pane->sizeHint().height());
  QTest::mouseClick(blur, Qt::LeftButton, {}, blur->rect().center());
  ASSERT_EQ(model->redactions().front().style, RecordingRedaction::Style::blur);
  EXPECT_EQ(title(), QStringLiteral("Blur"));
  EXPECT_EQ(symbol(), QStringLiteral("drop.halffull"));
  EXPECT_EQ(trash()->toolTip(), QStringLiteral("Remove Blur"));
  EXPECT_EQ(inspector->pageWidget(), page) << "the page keeps its place and its pane";
  model->setRedaction([&] {
    RecordingRedaction box = model->redactions().front();
    box.style = RecordingRedaction::Style::pixelate;
    return box;
  }());
  EXPECT_EQ(title(), QStringLiteral("Pixelate"));
  EXPECT_EQ(symbol(), QStringLiteral("squareshape.split.3x3"));
  EXPECT_EQ(trash()->toolTip(), QStringLiteral("Remove Pixelate"));
}

TEST_F(StudioInspectorTest, TheLayoutPageIsDimmedWithoutACameraAndATileChoiceIsOneStep) {
  open();
  model->addLayoutCue(2);
  ASSERT_EQ(shown(), Kind::layout);
  EXPECT_EQ(title(), QStringLiteral("Layout"));
  auto *picker = inspector->pageWidget()->findChild<StudioCameraLayoutPicker *>();
  ASSERT_TRUE(picker);
  EXPECT_FALSE(picker->isEnabled()) << "no camera in this recording";
  const auto hints = inspector->pageWidget()->findChildren<KitLabel *>();
  EXPECT_TRUE(std::any_of(hints.begin(), hints.end(), [](KitLabel *label) {
    return label->text() == QStringLiteral("The camera is turned off for this recording.");
  }));
  EXPECT_TRUE(trash()->isEnabled());
}

TEST_F(StudioInspectorTest, AFoldedSectionIsRememberedForEveryInspector) {
  open();
  EXPECT_TRUE(inspector->isExpanded(QStringLiteral("Zoom")));
  inspector->setExpanded(QStringLiteral("Zoom"), false);
  inspector->setExpanded(QStringLiteral("Clip"), false);
  EXPECT_EQ(services.defaults.string(QStringLiteral("StudioInspectorFoldedSections")), QStringLiteral("Clip,Zoom"));
  StudioInspector other(*model, motion, services.defaults, services.presetStore, services.background(),
                                                  *exportController);
  EXPECT_FALSE(other.isExpanded(QStringLiteral("Zoom")));
  EXPECT_TRUE(other.isExpanded(QStringLiteral("Camera")));
}

// Nothing is built for a page or a section the user has not seen yet.
TEST_F(StudioInspectorTest, APageIsBuiltAfterTheFirstPaintAndASectionWhenItShows) {
  model = openedModel(services, project.url());
  ASSERT_TRUE(model->isLoaded());
  model->setClipSpeed(2, model->clipTimeline().segments.front().id);
  services.defaults.setString(QStringLiteral("StudioInspectorFoldedSections"), QStringLiteral("Clip"));
  makeInspector();
  EXPECT_FALSE(inspector->pageWidget());
  EXPECT_FALSE(inspector->lookInspector());
  model->addText(2);
  EXPECT_EQ(shown(), Kind::text) << "the choice follows the selection while hidden";
  EXPECT_FALSE(inspector->pageWidget());
  model->textLane().setSelectedID(std::nullopt);

  testsupport::WindowsShown windows;
  inspector->show();
  inspector->repaint();
  EXPECT_FALSE(inspector->pageWidget()) << "the first frame goes without the page";
  ASSERT_TRUE(testsupport::waitUntil([&] { return inspector->pageWidget() != nullptr; }));
  EXPECT_EQ(shown(), Kind::look);
  ASSERT_TRUE(inspector->lookInspector());
  ASSERT_TRUE(inspector->featureSections());
  EXPECT_TRUE(inspector->pageWidget()->findChild<QWidget *>(QStringLiteral("StudioAutoZoom"))) << "an open section is built";
  EditorSection *clip = inspector->featureSections()->section(QStringLiteral("Clip"));
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->isVisible());
  EXPECT_FALSE(clip->content()->isVisible());
  EXPECT_FALSE(clip->findChild<InspectorSegmented *>(QStringLiteral("StudioClipSpeed"))) << "the folded section is not";

  clip->setExpanded(true);
  auto *speed = clip->findChild<InspectorSegmented *>(QStringLiteral("StudioClipSpeed"));
  ASSERT_TRUE(speed);
  EXPECT_TRUE(speed->isVisible());
  auto *nudge = clip->findChild<QWidget *>(QStringLiteral("StudioSpeedBadgeNudge"));
  ASSERT_TRUE(nudge);
  EXPECT_TRUE(nudge->isVisible()) << "built from the model: a sped-up clip without its badge";
  model->setShowsSpeedBadge(true);
  EXPECT_FALSE(nudge->isVisible()) << "and following it";
  EXPECT_EQ(windows.other(inspector.get()), QStringList()) << "a control shown before it was in its column is a window of its own";
}

// The Camera and Captions sections, folded, build nothing; their headers follow the model all the same.
TEST_F(StudioInspectorTest, TheCameraAndCaptionsSectionsAreBuiltWhenFirstUnfolded) {
  project.addCamera();
  RecordingEditDocument document;
  document.showsSubtitles = true;
  document.subtitleCues = {{QUuid::createUuid(), 0.5, 1.5, QStringLiteral("Hello there")}};
  project.writeEdit(document);
  services.defaults.setString(QStringLiteral("StudioInspectorFoldedSections"), QStringLiteral("Camera,Captions"));
  open();
  ASSERT_TRUE(model->hasCameraVideo());
  ASSERT_TRUE(StudioInspectorContent::hasCaptions(*model));
  EditorSection *camera = inspector->featureSections()->section(QStringLiteral("Camera"));
  EditorSection *captions = inspector->featureSections()->section(QStringLiteral("Captions"));
  ASSERT_TRUE(camera && captions);
  EXPECT_TRUE(camera->isVisible());
  EXPECT_TRUE(captions->isVisible());
  EXPECT_FALSE(camera->findChild<StudioCameraLayoutPicker *>()) << "a folded section builds nothing";
  EXPECT_FALSE(inspector->lookInspector()->cameraLayoutPicker());
  EXPECT_FALSE(inspector->lookInspector()->faceLightSlider());
  EXPECT_FALSE(captions->findChild<InspectorActionButton *>(QStringLiteral("StudioEditCaptions")));

  // Changed while folded, shown once unfolded.
  RecordingStudioStyle style = model->style();
  style.camera.beauty.faceLight = 0.4;
  style.camera.layout = RecordingCameraLayout::cameraOnly();
  model->setStyle(style);
  camera->setExpanded(true);
  auto *picker = camera->findChild<StudioCameraLayoutPicker *>();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker, inspector->lookInspector()->cameraLayoutPicker());
  EXPECT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->cameraLayout(), RecordingCameraLayout::cameraOnly());
  ASSERT_TRUE(inspector->lookInspector()->faceLightSlider());
  EXPECT_DOUBLE_EQ(inspector->lookInspector()->faceLightSlider()->value(), StudioInspectorSummaries::shownNumber(0.4));
  style.camera.beauty.faceLight = 0.7;
  model->setStyle(style);
  EXPECT_DOUBLE_EQ(inspector->lookInspector()->faceLightSlider()->value(), StudioInspectorSummaries::shownNumber(0.7))
      << "and following the model after";

  captions->setExpanded(true);
  auto *edit = captions->findChild<InspectorActionButton *>(QStringLiteral("StudioEditCaptions"));
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(edit->title().endsWith(StudioInspectorSummaries::captionsSummary(*model))) << edit->title().toStdString();
  edit->click();
  EXPECT_EQ(inspector->page(), StudioInspectorPage::captions);
}

}  // namespace

namespace {

TEST_F(StudioInspectorTest, ALayoutTileChoiceIsOneUndoStepOnTheCue) {
  project.addCamera();
  open();
  ASSERT_TRUE(model->hasCameraVideo());
  model->addLayoutCue(2);
  ASSERT_EQ(shown(), Kind::layout);
  const auto before = *model->selectedLayoutCue();
  auto *picker = inspector->pageWidget()->findChild<StudioCameraLayoutPicker *>();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->isEnabled());
  const std::size_t steps = model->editUndoManager().undoCount();
  picker->tiles()[4]->click();
  EXPECT_NE(model->selectedLayoutCue()->layout, before.layout);
  EXPECT_EQ(model->editUndoManager().undoCount(), steps + 1);
  EXPECT_EQ(model->editUndoManager().undoActionName(), QStringLiteral("Change Layout"));
  EXPECT_FALSE(model->layoutLane().isEditing()) << "the edit is closed";
  EXPECT_EQ(picker, inspector->pageWidget()->findChild<StudioCameraLayoutPicker *>()) << "the page stays";
  model->editUndoManager().undo();
  EXPECT_EQ(model->cameraLayoutCues().front().layout, before.layout);
}

}  // namespace
