#include "annotation/widgets/AnnotationEditorWindow.h"

#include "AnnotationBuilders.h"
#include "AnnotationTestImages.h"
#include "desktop/AppActivationPolicy.h"
#include "WallpaperPickerServices.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationInspectorSectionState.h"
#include "annotation/canvas/AnnotationCanvasStage.h"
#include "annotation/widgets/AnnotationCanvas.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"
#include "annotation/widgets/AnnotationEditorInspector.h"
#include "annotation/widgets/AnnotationStyleStrip.h"
#include "annotation/widgets/AnnotationToolDock.h"
#include "annotation/AnnotationBackgroundPresetStore.h"
#include "capture/ScreenshotHistoryStore.h"
#include "support/FakeEditorShelfTuck.h"
#include "support/MacKeyNames.h"
#include "support/StillsOnlyRecordings.h"
#include "platform/Appearance.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/EditorHeader.h"
#include "ui/EditorSection.h"
#include "ui/EditorToast.h"
#include "ui/GlassCropBar.h"
#include "ui/GlassActionCapsule.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassIconButton.h"
#include "ui/GlassMenuButton.h"
#include "ui/InspectorIconButton.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/KitLabel.h"
#include "ui/SpringAnimator.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Engine::AnnotationTool;

// A late frame moves a spring on by a fifteenth of a second at most, so on a
// starved processor a half-second spring can take seconds of wall time.
constexpr int kSpringWaitMs = 15000;

// A window on a capture of the shared history, with what the application
// hands it replaced by recorders.
class AnnotationWindowTest : public testing::Test {
protected:
  void SetUp() override {
    shelf.hasCard = true;
    parts.defaults->remove(QLatin1String(AnnotationInspectorSectionState::kKey));
    UserDefaults::standard().remove(QStringLiteral("annotationStylePreset"));  // the remembered tool style
    parts.defaults->setString(QStringLiteral("exportFormat"), QStringLiteral("png"));
    const QUrl file = annotationtest::writeImage(QStringLiteral("window-capture.png"), annotationtest::quadrants(320, 200));
    capture = history.store.importScreenshot(file, std::nullopt, std::nullopt);
    ASSERT_FALSE(capture.isEmpty());
  }
  void TearDown() override {
    windows.clear();
    EXPECT_TRUE(editors.open.isEmpty());
    EXPECT_EQ(policy.activeWindowCount(), 0);
  }

  AnnotationEditorWindow &open(const QUrl &url) {
    windows.push_back(
        std::make_unique<AnnotationEditorWindow>(
            url, parts.editor(), shelf, editors, dialogs, policy,
            parts.models.model(history.store)));
    AnnotationEditorWindow &window = *windows.back();
    window.resize(1200, 760);
    window.show();
    return window;
  }
  AnnotationEditorWindow &openLoaded() {
    AnnotationEditorWindow &window = open(capture);
    EXPECT_TRUE(testsupport::waitUntil([&] { return window.hasImage(); }));
    return window;
  }
  // A rectangle dragged across the middle of the image.
  static void drawRectangle(AnnotationEditorWindow &window) {
    window.toolDock()->toolButton(AnnotationTool::rectangle)->click();
    const QRectF frame(0, 0, 320, 200);
    AnnotationEditorModel &model = window.model();
    model.beginInteraction({60, 50}, frame, frame);
    model.updateInteraction({200, 150}, frame, frame);
    model.endInteraction({200, 150}, frame, frame);
  }
  static bool waitIdle(AnnotationEditorWindow &window) {
    return testsupport::waitUntil([&] { return !window.isBusy(); }, 30000);
  }

  QUrl capture;
  testsupport::FakeAnnotationShelf shelf;
  // Its own history, wallpapers and saved styles: the windows go before them.
  testsupport::StillsHistory history{testsupport::sandboxHome() + QStringLiteral("/window-history")};
  annotationtest::WallpaperPickerServices parts;
  testsupport::FakeOpenEditors editors;
  testsupport::FakeAnnotationFileDialogs dialogs;
  testsupport::FakeEditorShelfTuck shelfTuck;
  QStringList &shelfTucks = shelfTuck.calls;
  AppActivationPolicy policy{shelfTuck};
  std::vector<std::unique_ptr<AnnotationEditorWindow>> windows;
};

// The capture counts as open in an editor, and the shelf stays tucked away,
// from the window's showing until it closes.
TEST_F(AnnotationWindowTest, AShownWindowHoldsItsCaptureOpenAndTheShelfTuckedUntilItCloses) {
  AnnotationEditorWindow &window = open(capture);
  EXPECT_EQ(editors.open, QList<QUrl>{capture});
  EXPECT_EQ(shelfTucks, QStringList{"tuck"});
  EXPECT_EQ(policy.shelfEditorCount(), 1);
  window.close();
  EXPECT_TRUE(editors.open.isEmpty());
  EXPECT_EQ(shelfTucks, (QStringList{"tuck", "untuck"}));
  EXPECT_EQ(policy.activeWindowCount(), 0);
}

TEST_F(AnnotationWindowTest, ALoadedCaptureShowsItsNameTheDockAndNothingToSave) {
  AnnotationEditorWindow &window = openLoaded();
  EXPECT_NE(window.canvas(), nullptr);
  EXPECT_EQ(window.header()->titleLabel()->text(), QStringLiteral("Screenshot"));
  EXPECT_EQ(window.header()->subtitleLabel()->text(), capture.fileName());
  EXPECT_FALSE(window.saveButton()->isEnabled());
  EXPECT_EQ(window.saveButton()->toolTip(), QStringLiteral("All changes saved"));
  EXPECT_TRUE(window.toolDock()->isVisible());
  // With the inspector shown, save-a-copy and Done live in its footer.
  EXPECT_FALSE(window.headerDoneButton()->isVisible());
  EXPECT_TRUE(window.footerDoneButton()->isVisible());
  Appearance::shared().forceReducedMotion(true);
  window.toggleInspector();
  Appearance::shared().forceReducedMotion(std::nullopt);
  EXPECT_TRUE(window.headerDoneButton()->isVisible());
  EXPECT_TRUE(window.headerSaveAsButton()->isVisible());
  EXPECT_FALSE(window.inspector()->isVisible());
  EXPECT_EQ(window.minimumWidth(), 760);
}

TEST_F(AnnotationWindowTest, HidingTheInspectorEndsAFillPreview) {
  AnnotationEditorWindow &window = openLoaded();
  AnnotationBackgroundSettings look = window.model().backgroundSettings();
  look.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().first());
  ASSERT_TRUE(window.model().setBackgroundSettings(look));
  window.model().previewBackground(AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().last()), true);
  ASSERT_TRUE(window.model().previewBackground().has_value());
  Appearance::shared().forceReducedMotion(true);
  window.toggleInspector();
  Appearance::shared().forceReducedMotion(std::nullopt);
  EXPECT_FALSE(window.model().previewBackground().has_value());
}

TEST_F(AnnotationWindowTest, AToastFadesInAlongTheSpringUnlessMotionIsReduced) {
  AnnotationEditorWindow &window = openLoaded();
  Appearance::shared().forceReducedMotion(true);
  window.model().setErrorMessage(QStringLiteral("First"));
  ASSERT_NE(window.toastView(), nullptr);
  EXPECT_EQ(window.toastView()->graphicsEffect(), nullptr);
  Appearance::shared().forceReducedMotion(false);
  window.model().setErrorMessage(QStringLiteral("Second"));
  QWidget *toast = window.toastView();
  ASSERT_NE(toast, nullptr);
  auto *fade = qobject_cast<QGraphicsOpacityEffect *>(toast->graphicsEffect());
  ASSERT_NE(fade, nullptr);
  EXPECT_LT(fade->opacity(), 1);
  EXPECT_TRUE(testsupport::waitUntil([&] { return toast->graphicsEffect() == nullptr; }, kSpringWaitMs));
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST_F(AnnotationWindowTest, TheInspectorSlidesOutAndBackAlongTheSpring) {
  AnnotationEditorWindow &window = openLoaded();
  Appearance::shared().forceReducedMotion(false);
  window.toggleInspector();
  // Still on its way out, narrower than in full.
  EXPECT_TRUE(window.inspector()->isVisible());
  EXPECT_GT(window.inspectorReveal(), 0.5);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !window.inspector()->isVisible(); }, kSpringWaitMs));
  EXPECT_EQ(window.inspectorReveal(), 0);
  window.toggleInspector();
  EXPECT_TRUE(window.inspector()->isVisible());
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.inspectorReveal() == 1; }, kSpringWaitMs));
  EXPECT_EQ(window.inspector()->width(), AnnotationEditorWindow::kInspectorWidth);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST_F(AnnotationWindowTest, ALeavingToastSinksAndFadesUnlessMotionIsReduced) {
  AnnotationEditorWindow &window = openLoaded();
  Appearance::shared().forceReducedMotion(false);
  window.model().setErrorMessage(QStringLiteral("Leaving"));
  ASSERT_NE(window.toastView(), nullptr);
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.toastView()->graphicsEffect() == nullptr; }, kSpringWaitMs));
  const QPoint shownAt = window.toastView()->pos();
  window.clearToast();
  EXPECT_EQ(window.toastView(), nullptr);
  // The old toast stays on screen while it fades, and no longer takes clicks.
  QList<EditorToast *> leaving = window.findChildren<EditorToast *>();
  ASSERT_EQ(leaving.size(), 1);
  QPointer<EditorToast> toast = leaving.first();
  EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
  auto *fade = qobject_cast<QGraphicsOpacityEffect *>(toast->graphicsEffect());
  ASSERT_NE(fade, nullptr);
  EXPECT_GT(fade->opacity(), 0.5);
  ASSERT_TRUE(testsupport::waitUntil([&] { return toast && toast->pos().y() > shownAt.y(); }, kSpringWaitMs));
  EXPECT_TRUE(testsupport::waitUntil([&] { return toast.isNull(); }, kSpringWaitMs));

  Appearance::shared().forceReducedMotion(true);
  window.model().setErrorMessage(QStringLiteral("Gone at once"));
  ASSERT_NE(window.toastView(), nullptr);
  window.clearToast();
  EXPECT_TRUE(window.findChildren<EditorToast *>().isEmpty());
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST_F(AnnotationWindowTest, CropBarAndDockRiseInAlongTheSpringUnlessMotionIsReduced) {
  AnnotationEditorWindow &window = openLoaded();
  Appearance::shared().forceReducedMotion(false);
  window.enterCrop();
  ASSERT_NE(window.cropBar(), nullptr);
  EXPECT_LT(window.cropMorphProgress(), 0.5);
  auto *fade = qobject_cast<QGraphicsOpacityEffect *>(window.cropBar()->graphicsEffect());
  ASSERT_NE(fade, nullptr);
  EXPECT_LT(fade->opacity(), 0.5);
  const int startY = window.cropBar()->y();
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.cropMorphProgress() == 1; }, kSpringWaitMs));
  EXPECT_EQ(window.cropBar()->graphicsEffect(), nullptr);
  EXPECT_GT(startY, window.cropBar()->y());

  // Leaving crop brings the dock back the same way.
  window.exitCrop();
  EXPECT_EQ(window.cropBar(), nullptr);
  EXPECT_LT(window.cropMorphProgress(), 0.5);
  EXPECT_NE(window.toolDock()->graphicsEffect(), nullptr);
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.cropMorphProgress() == 1; }, kSpringWaitMs));
  EXPECT_EQ(window.toolDock()->graphicsEffect(), nullptr);

  Appearance::shared().forceReducedMotion(true);
  window.enterCrop();
  ASSERT_NE(window.cropBar(), nullptr);
  EXPECT_EQ(window.cropMorphProgress(), 1);
  EXPECT_EQ(window.cropBar()->graphicsEffect(), nullptr);
  window.exitCrop();
  EXPECT_EQ(window.toolDock()->graphicsEffect(), nullptr);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

// The square ratio is named by its numbers, like the other fixed ratios.
TEST_F(AnnotationWindowTest, TheCropBarOffersTheRatiosByTheirTitles) {
  AnnotationEditorWindow &window = openLoaded();
  window.enterCrop();
  ASSERT_NE(window.cropBar(), nullptr);
  QStringList titles;
  for (QAction *action : window.cropBar()->aspectMenu()->menu()->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Freeform"), QStringLiteral("Original"), QStringLiteral("1:1"),
                                 QStringLiteral("16:9"), QStringLiteral("9:16"), QStringLiteral("4:3"),
                                 QStringLiteral("3:2")}));
  window.exitCrop();
}

// The watermark's text field: it takes the keyboard when its section opens on
// an empty text, and Return or a click outside it ends the editing.
TEST_F(AnnotationWindowTest, TheWatermarkFieldTakesTheFocusWhenEmptyAndGivesItBack) {
  AnnotationEditorWindow &window = openLoaded();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  AnnotationEditorInspector &inspector = *window.inspector();
  QStringList reported;
  const auto report = inspector.onFocusedFieldChange;
  inspector.onFocusedFieldChange = [&, report](std::optional<AnnotationEditorFocusedField> field) {
    reported << (field ? QStringLiteral("watermark") : QStringLiteral("none"));
    report(field);
  };
  QLineEdit *field = inspector.watermarkField();
  EditorSection *section = inspector.section(QStringLiteral("Watermark"));
  ASSERT_NE(section, nullptr);
  Q_EMIT section->flipped(true);
  ASSERT_TRUE(testsupport::waitUntil([&] { return field->hasFocus(); }));
  EXPECT_EQ(window.focusedField(), AnnotationEditorFocusedField::watermarkText);
  EXPECT_EQ(field->parentWidget()->height(), 32) << "the field's chrome";

  // Blanks are kept as typed, and show no look controls; a letter does.
  QTest::keyClicks(field, QStringLiteral("   "));
  EXPECT_EQ(window.model().backgroundSettings().watermark.text, QStringLiteral("   "));
  auto *strip = section->content()->findChild<AnnotationSwatchStrip *>();
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->isVisible());
  QTest::keyClicks(field, QStringLiteral("Draft"));
  EXPECT_TRUE(strip->isVisible());
  EXPECT_TRUE(field->hasFocus()) << "the field keeps the keyboard while the controls come in";

  reported.clear();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(window.focusedField(), std::nullopt);
  EXPECT_EQ(reported, QStringList{QStringLiteral("none")});

  // A click elsewhere while the field has no focus changes nothing here.
  QTest::mouseClick(window.canvas(), Qt::LeftButton, {}, window.canvas()->rect().center());
  EXPECT_EQ(reported, QStringList{QStringLiteral("none")});

  // Clicked into again, then a click on the canvas: the same as Return.
  QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(window.focusedField(), AnnotationEditorFocusedField::watermarkText);
  reported.clear();
  QTest::mouseClick(window.canvas(), Qt::LeftButton, {}, window.canvas()->rect().center());
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(window.focusedField(), std::nullopt);
  EXPECT_EQ(reported, QStringList{QStringLiteral("none")});

  // With a text, the section coming on screen again leaves the focus alone.
  Q_EMIT section->flipped(false);
  Q_EMIT section->flipped(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(field->hasFocus());
}

// A colour picked for the watermark is stored opaque: its opacity slider sets how strong it shows.
TEST_F(AnnotationWindowTest, AWatermarkColourIsStoredOpaque) {
  AnnotationEditorWindow &window = openLoaded();
  AnnotationBackgroundSettings look = window.model().backgroundSettings();
  look.watermark.isEnabled = true;
  look.watermark.text = QStringLiteral("Draft");
  look.watermark.color = {0.9, 0.9, 0.9, 0.4};
  ASSERT_TRUE(window.model().setBackgroundSettings(look));
  auto *strip = window.inspector()->section(QStringLiteral("Watermark"))->content()->findChild<AnnotationSwatchStrip *>();
  ASSERT_NE(strip, nullptr);
  QWidget *white = strip->swatchButtons().at(7);
  QTest::mouseClick(white, Qt::LeftButton, {}, white->rect().center());
  const SrgbColor picked = window.model().backgroundSettings().watermark.color;
  const Engine::AnnotationSwatch whiteSwatch = Engine::Swatches::palette().at(7);
  EXPECT_EQ(picked, (SrgbColor{whiteSwatch.red, whiteSwatch.green, whiteSwatch.blue, 1}));

  QTest::mouseClick(strip->customWell(), Qt::LeftButton, {}, strip->customWell()->rect().center());
  ASSERT_NE(parts.colorPanel.panel(), nullptr);
  parts.colorPanel.panel()->setCurrentColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
  const SrgbColor custom = window.model().backgroundSettings().watermark.color;
  EXPECT_NEAR(custom.red, 0.2, 0.01);
  EXPECT_NEAR(custom.blue, 0.6, 0.01);
  EXPECT_EQ(custom.alpha, 1);
  parts.colorPanel.panel()->close();
}

// The camera's three groups, each explained by its tooltip, 16 points apart.
TEST_F(AnnotationWindowTest, TheCameraGroupsAreTitledAndExplained) {
  AnnotationEditorWindow &window = openLoaded();
  EditorSection *camera = window.inspector()->section(QStringLiteral("Camera"));
  ASSERT_NE(camera, nullptr);
  Q_EMIT camera->expansionToggled(true);
  QCoreApplication::processEvents();
  QList<QWidget *> groups = camera->content()->findChildren<QWidget *>(QStringLiteral("cameraGroup"));
  ASSERT_EQ(groups.size(), 3);
  std::sort(groups.begin(), groups.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
  const struct {
    const char *title;
    const char *help;
    QStringList sliders;
  } expected[] = {
      {"Camera angle", "Orbit the camera around the card center, then roll the view", {"Tilt X", "Tilt Y", "Roll"}},
      {"Framing", "Use a lower FOV for a calmer lens, then frame with Zoom and Pan", {"FOV", "Zoom", "Pan X", "Pan Y"}},
      {"Card rotation", "Rotate the card around its own horizontal and vertical center axes", {"Rotate X", "Rotate Y"}},
  };
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(expected[index].title);
    QWidget *group = groups[index];
    EXPECT_EQ(group->toolTip(), QString::fromUtf8(expected[index].help));
    QList<KitLabel *> labels = group->findChildren<KitLabel *>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), QString::fromUtf8(expected[index].title));
    QStringList titles;
    for (InspectorSlider *slider : group->findChildren<InspectorSlider *>()) titles << slider->title();
    EXPECT_EQ(titles, expected[index].sliders);
    if (index > 0) {
      EXPECT_EQ(group->y() - groups[index - 1]->geometry().bottom() - 1, 16);
    }
  }
}

// Keys are named in the desktop's words wherever the window writes them: at
// rest, with an edit to save (the save button names its shortcut), with the
// inspector of a selected shape and with it hidden.
TEST_F(AnnotationWindowTest, NoTextOfTheWindowNamesKeysInAnotherPlatformsSymbols) {
  AnnotationEditorWindow &window = openLoaded();
  EXPECT_EQ(testsupport::macKeyNamesIn(window), QStringList()) << "at rest";
  drawRectangle(window);
  window.model().engine().setSelectedIds({window.model().engine().document().shapes().first().id});
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.saveButton()->toolTip().contains(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(testsupport::macKeyNamesIn(window), QStringList()) << "with an edit selected";
  Appearance::shared().forceReducedMotion(true);
  window.toggleInspector();
  Appearance::shared().forceReducedMotion(std::nullopt);
  EXPECT_EQ(testsupport::macKeyNamesIn(window), QStringList()) << "inspector hidden";
}

TEST_F(AnnotationWindowTest, DrawnStyledAndSavedAnnotationsComeBackInANewWindow) {
  AnnotationEditorWindow &window = openLoaded();
  drawRectangle(window);
  ASSERT_EQ(window.model().engine().document().shapes().size(), 1);
  EXPECT_EQ(window.header()->subtitleLabel()->text(), QStringLiteral("Edited · ") + capture.fileName());
  EXPECT_TRUE(window.saveButton()->isEnabled());
  EXPECT_EQ(window.saveButton()->toolTip(), QStringLiteral("Save annotations (Ctrl+S)"));

  EditorSection *annotation = window.inspector()->section(QStringLiteral("Annotation"));
  ASSERT_NE(annotation, nullptr);
  // The rectangle's controls hold one slider: the stroke.
  const QList<InspectorSlider *> sliders = annotation->findChildren<InspectorSlider *>();
  ASSERT_EQ(sliders.size(), 1);
  InspectorSlider *stroke = sliders.first();
  window.model().engine().setSelectedIds({window.model().engine().document().shapes().first().id});
  Q_EMIT stroke->valueEdited(6.4);  // typed: rounds to a whole width
  EXPECT_EQ(window.model().strokeWidth(), 6);
  const Engine::AnnoShape styled = window.model().engine().document().shapes().first();

  window.saveEdits();
  EXPECT_TRUE(window.isSaving());
  window.saveEdits();  // during the confirmation: nothing
  ASSERT_TRUE(waitIdle(window));
  ASSERT_EQ(shelf.updates.size(), 1);
  EXPECT_EQ(shelf.updates.first().original, capture);
  EXPECT_FALSE(shelf.updates.first().addsIfMissing);
  EXPECT_FALSE(window.model().hasUnsavedChanges());
  EXPECT_EQ(window.saveButton()->toolTip(), QStringLiteral("All changes saved"));

  AnnotationEditorWindow &reopened = open(shelf.updates.first().history);
  ASSERT_TRUE(testsupport::waitUntil([&] { return reopened.hasImage(); }));
  ASSERT_EQ(reopened.model().engine().document().shapes().size(), 1);
  EXPECT_EQ(reopened.model().engine().document().shapes().first(), styled);
}

// The canvas pixels that differ between two grabs of it.
QList<QPoint> changedPixels(const QImage &before, const QImage &after) {
  QList<QPoint> changed;
  for (int y = 0; y < std::min(before.height(), after.height()); ++y)
    for (int x = 0; x < std::min(before.width(), after.width()); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) changed << QPoint(x, y);
  return changed;
}

// A text running past the capture's right edge: the editor shows it up to the
// edge and no further, and the saved picture, the capture's size, holds it up
// to the same edge.
TEST_F(AnnotationWindowTest, TextPastTheEdgeShowsAsTheSavedPictureHoldsIt) {
  Appearance::shared().forceReducedMotion(true);
  AnnotationEditorWindow &window = openLoaded();
  AnnotationCanvas *canvas = window.canvas();
  ASSERT_NE(canvas, nullptr);
  QCoreApplication::processEvents();
  const QImage before = canvas->grab().toImage();
  const QRectF imageFrame = canvas->stage().screenshotGeometry.imageRect;
  const QImage original(capture.toLocalFile());

  Engine::AnnoEditor &engine = window.model().engine();
  engine.markUndo();
  engine.document().add(annotationtest::text("over", 230, 80, "WWWWWWWW", 40));
  engine.setSelectedIds({});
  engine.onChange();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.model().hasUnsavedChanges());

  const QList<QPoint> shown = changedPixels(before, canvas->grab().toImage());
  ASSERT_FALSE(shown.isEmpty());
  const QRectF allowed = imageFrame.adjusted(-1, -1, 1, 1);
  int outside = 0;
  int atTheEdge = 0;
  for (const QPoint &p : shown) {
    if (!allowed.contains(p)) ++outside;
    if (p.x() >= imageFrame.right() - 3) ++atTheEdge;
  }
  EXPECT_EQ(outside, 0) << "the editor shows nothing past the capture's edge";
  EXPECT_GT(atTheEdge, 0) << "the text reaches the edge in the editor";

  window.saveEdits();
  ASSERT_TRUE(waitIdle(window));
  ASSERT_EQ(shelf.updates.size(), 1);
  const QImage saved(shelf.updates.first().history.toLocalFile());
  ASSERT_EQ(saved.size(), original.size()) << "the saved picture is the capture's size";
  const QList<QPoint> written = changedPixels(original.convertToFormat(QImage::Format_ARGB32),
                                              saved.convertToFormat(QImage::Format_ARGB32));
  ASSERT_FALSE(written.isEmpty());
  const int rightmost = std::max_element(written.begin(), written.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); })->x();
  EXPECT_GE(rightmost, saved.width() - 3) << "the text reaches the edge in the saved picture";
  Appearance::shared().forceReducedMotion(std::nullopt);
}

// Counts the paint events of one window and its children.
class WindowPaintCounter final : public QObject {
public:
  explicit WindowPaintCounter(QWidget &window) : m_window(window) { qApp->installEventFilter(this); }
  ~WindowPaintCounter() override { qApp->removeEventFilter(this); }
  int paints = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      const auto *widget = qobject_cast<QWidget *>(watched);
      if (widget && (widget == &m_window || m_window.isAncestorOf(widget))) ++paints;
    }
    return false;
  }

private:
  QWidget &m_window;
};

TEST_F(AnnotationWindowTest, WithFullMotionTheWindowGoesIdleOnceTheSaveFlashHasEnded) {
  Appearance::shared().forceReducedMotion(false);
  AnnotationEditorWindow &window = openLoaded();
  drawRectangle(window);
  window.saveEdits();
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.saveFlash(); }, 30000));
  EXPECT_EQ(window.saveButton()->systemImage(), QStringLiteral("checkmark"));
  ASSERT_TRUE(waitIdle(window));
  EXPECT_EQ(window.saveButton()->systemImage(), QStringLiteral("square.and.arrow.down"));
  const auto springsAtRest = [&] {
    const QList<SpringAnimator *> springs = window.findChildren<SpringAnimator *>();
    return std::none_of(springs.begin(), springs.end(), [](const SpringAnimator *spring) { return spring->isRunning(); });
  };
  EXPECT_TRUE(testsupport::waitUntil(springsAtRest, kSpringWaitMs));
  testsupport::waitUntil([] { return false; }, 200);  // the last frames of the springs land

  // Nothing moves and nothing changes: nothing may be painted.
  WindowPaintCounter counter(window);
  testsupport::waitUntil([] { return false; }, 600);
  EXPECT_EQ(counter.paints, 0);

  // A change still reaches the screen.
  window.model().selectTool(AnnotationTool::arrow);
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_GT(counter.paints, 0);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

// The colour a look's fill shows at the middle of the canvas's left edge.
QColor shownFill(AnnotationCanvas &canvas) {
  const QRectF frame = canvas.stage().canvasFrame;
  const QImage shot = canvas.grab().toImage();
  const qreal ratio = shot.devicePixelRatio();
  return shot.pixelColor(QPointF((frame.left() + 4) * ratio, frame.center().y() * ratio).toPoint());
}

// Near enough that the card's soft shadow does not matter, far from any blend of two fills.
bool isNear(const QColor &shown, const QColor &expected) {
  return std::abs(shown.red() - expected.red()) <= 20 && std::abs(shown.green() - expected.green()) <= 20 &&
         std::abs(shown.blue() - expected.blue()) <= 20;
}

TEST_F(AnnotationWindowTest, AnAppliedStyleFadesInAlongTheSpringUnlessMotionIsReduced) {
  AnnotationBackgroundPresetStore &store = parts.editor().presets;
  const auto styleIn = [](const QColor &color) {
    AnnotationBackgroundSettings look;
    look.style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::custom(color));
    return look;
  };
  const QColor blue(20, 40, 200), red(210, 30, 30), green(30, 180, 60);
  const std::optional<AnnotationBackgroundPreset> reddish = store.savePreset(QStringLiteral("Fade red"), styleIn(red));
  const std::optional<AnnotationBackgroundPreset> greenish = store.savePreset(QStringLiteral("Fade green"), styleIn(green));
  ASSERT_TRUE(reddish && greenish);
  AnnotationEditorWindow &window = openLoaded();
  ASSERT_TRUE(window.model().setBackgroundSettings(styleIn(blue)));
  AnnotationStyleStrip *strip = window.inspector()->findChild<AnnotationStyleStrip *>();
  ASSERT_NE(strip, nullptr);
  AnnotationCanvas &canvas = *window.canvas();
  ASSERT_TRUE(isNear(shownFill(canvas), blue)) << shownFill(canvas).name().toStdString();

  Appearance::shared().forceReducedMotion(false);
  strip->clickPreset(reddish->id);
  // The model holds the new look at once; the picture follows along the spring.
  EXPECT_EQ(window.model().backgroundSettings(), styleIn(red));
  EXPECT_EQ(window.model().appliedBackgroundPresetID(), reddish->id);
  ASSERT_TRUE(canvas.isTransitioningLook());
  EXPECT_LT(canvas.lookTransitionProgress(), 0.5);
  EXPECT_TRUE(isNear(shownFill(canvas), blue)) << shownFill(canvas).name().toStdString();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !canvas.isTransitioningLook(); }, kSpringWaitMs));
  EXPECT_EQ(canvas.lookTransitionProgress(), 1);
  // Once the old look is gone nothing is left ticking.
  const QList<SpringAnimator *> springs = canvas.findChildren<SpringAnimator *>();
  EXPECT_TRUE(std::none_of(springs.begin(), springs.end(), [](const SpringAnimator *spring) { return spring->isRunning(); }));
  EXPECT_TRUE(isNear(shownFill(canvas), red)) << shownFill(canvas).name().toStdString();

  // Applying the look already shown has nothing to fade.
  strip->clickPreset(reddish->id);
  EXPECT_FALSE(canvas.isTransitioningLook());

  // Reduced motion, read at the click, cuts a running fade short and shows the new look at once.
  strip->clickPreset(greenish->id);
  ASSERT_TRUE(canvas.isTransitioningLook());
  Appearance::shared().forceReducedMotion(true);
  strip->clickPreset(reddish->id);
  EXPECT_FALSE(canvas.isTransitioningLook());
  EXPECT_TRUE(isNear(shownFill(canvas), red)) << shownFill(canvas).name().toStdString();
  Appearance::shared().forceReducedMotion(std::nullopt);
  store.deletePreset(reddish->id);
  store.deletePreset(greenish->id);
}

TEST_F(AnnotationWindowTest, LettersTypedIntoACanvasTextAreTextNotToolKeys) {
  AnnotationEditorWindow &window = openLoaded();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.toolDock()->toolButton(AnnotationTool::text)->click();
  AnnotationCanvas &canvas = *window.canvas();
  QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.stage().imageFrame.center().toPoint());
  const std::optional<Engine::AnnoShapeID> editing = window.model().engine().editingTextId();
  ASSERT_TRUE(editing);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  // "r", "a", "h" and "t" choose tools everywhere else.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Draft hat"));
  EXPECT_EQ(window.model().engine().editingTextId(), editing);
  EXPECT_EQ(window.model().selectedTool(), AnnotationTool::text);
  const Engine::AnnoShape *text = window.model().engine().document().shape(*editing);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->as<Engine::TextProps>()->text, QStringLiteral("Draft hat"));

  // Once the text is done, the same letters choose tools again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_FALSE(window.model().engine().editingTextId());
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(&window), Qt::Key_R);
  EXPECT_EQ(window.model().selectedTool(), AnnotationTool::rectangle);
}

// The darkest grey level on screen where a widget of the window is.
int darkestLevel(QWidget &window, QWidget &widget) {
  const QImage image =
      window.grab(QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size())).toImage().convertToFormat(QImage::Format_RGB32);
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

TEST_F(AnnotationWindowTest, TheCanvasAspectPickerIsDimmedWhileThereIsNoCanvas) {
  Appearance::shared().forceDark(false);
  AnnotationEditorWindow &window = openLoaded();
  EditorSection *canvasSection = window.inspector()->section(QStringLiteral("Canvas"));
  ASSERT_NE(canvasSection, nullptr);
  InspectorSegmented *picker = canvasSection->findChild<InspectorSegmented *>();
  ASSERT_NE(picker, nullptr);
  ASSERT_FALSE(window.model().backgroundSettings().usesCanvasLayout());
  EXPECT_FALSE(picker->isEnabled());
  const int dimmed = darkestLevel(window, *picker);

  AnnotationBackgroundSettings look = window.model().backgroundSettings();
  look.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().first());
  ASSERT_TRUE(window.model().setBackgroundSettings(look));
  EXPECT_TRUE(picker->isEnabled());
  const int shown = darkestLevel(window, *picker);
  // Dark labels at 40 % over the light panel come out far lighter.
  EXPECT_LT(shown, 90);
  EXPECT_GT(dimmed, shown + 60);
  Appearance::shared().forceDark(std::nullopt);
}

TEST_F(AnnotationWindowTest, DoneOnACaptureWithoutShelfCardShowsTheShelf) {
  shelf.hasCard = false;
  AnnotationEditorWindow &window = openLoaded();
  drawRectangle(window);
  window.finishEditing();
  EXPECT_TRUE(window.isFinishing());
  EXPECT_EQ(window.footerDoneButton()->helpText(), QStringLiteral("Saving…"));
  EXPECT_FALSE(window.footerDoneButton()->isEnabled());
  ASSERT_TRUE(testsupport::waitUntil([&] { return !window.isVisible(); }, 30000));
  ASSERT_EQ(shelf.updates.size(), 1);
  EXPECT_TRUE(shelf.updates.first().addsIfMissing);
  EXPECT_EQ(shelf.shown, 1);
}

TEST_F(AnnotationWindowTest, ACopyIsRefusedOverTheCaptureAndWrittenInTheFormatReadWhenAsked) {
  dialogs.copyAnswer = capture;
  // The setting changes while the dialog is open: the copy keeps the format it was offered in.
  dialogs.whileAsking = [this] { parts.defaults->setString(QStringLiteral("exportFormat"), QStringLiteral("png")); };
  AnnotationEditorWindow &window = openLoaded();
  drawRectangle(window);
  const QByteArray before = testsupport::readFile(capture.toLocalFile());
  parts.defaults->setString(QStringLiteral("exportFormat"), QStringLiteral("jpeg"));
  window.saveAs();
  EXPECT_EQ(dialogs.asker, &window);
  EXPECT_EQ(dialogs.proposed, QFileInfo(capture.fileName()).completeBaseName() + QStringLiteral(".jpg"));
  ASSERT_TRUE(window.toastMessage().has_value());
  EXPECT_TRUE(window.toastMessage()->isError);
  EXPECT_EQ(testsupport::readFile(capture.toLocalFile()), before);

  window.clearToast();
  const QString target = testsupport::outputDir() + QStringLiteral("/window-copy.jpg");
  QFile::remove(target);
  dialogs.copyAnswer = QUrl::fromLocalFile(target);
  parts.defaults->setString(QStringLiteral("exportFormat"), QStringLiteral("jpeg"));
  QSignalSpy finished(&window, &AnnotationEditorWindow::actionFinished);
  window.saveAs();
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() > 0; }, 30000));
  EXPECT_FALSE(window.toastMessage().has_value());
  EXPECT_EQ(QImageReader(target).format(), QByteArray("jpeg"));
  EXPECT_TRUE(window.model().hasUnsavedChanges());  // a copy changes nothing else
}

TEST_F(AnnotationWindowTest, APickedWallpaperIsRecordedAndBecomesTheFill) {
  AnnotationEditorWindow &window = openLoaded();
  const QUrl wallpaper = annotationtest::writeImage(QStringLiteral("window-wall.png"), annotationtest::quadrants(64, 48));
  // The recent list as the wallpaper store keeps it in the settings.
  const auto recent = [this] {
    QList<QUrl> urls;
    const auto stored = parts.defaults->object(QString::fromLatin1(AnnotationWallpaperStore::kRecentPathsKey));
    for (const QJsonValue &path : stored ? stored->toArray() : QJsonArray()) urls << QUrl::fromLocalFile(path.toString());
    return urls;
  };
  const QList<QUrl> before = recent();
  window.pickCustomWallpaper();  // cancelled
  EXPECT_EQ(recent(), before);
  EXPECT_TRUE(window.model().backgroundSettings().style.isNone());
  dialogs.wallpaperAnswer = wallpaper;
  window.pickCustomWallpaper();
  ASSERT_FALSE(recent().isEmpty());
  EXPECT_EQ(recent().first(), wallpaper);
  EXPECT_EQ(window.model().backgroundSettings().customWallpaper, AnnotationCustomWallpaper{wallpaper});
  EXPECT_EQ(window.model().backgroundSettings().style, AnnotationBackgroundStyle::customWallpaper({wallpaper}));
}

TEST_F(AnnotationWindowTest, AnUnreadableCaptureShowsTheFailureAndNoToast) {
  const QUrl broken = annotationtest::writeFile(QStringLiteral("broken.png"), "not an image");
  AnnotationEditorWindow &window = open(broken);
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.model().errorMessage().has_value(); }));
  EXPECT_FALSE(window.hasImage());
  EXPECT_FALSE(window.toastMessage().has_value());
  EXPECT_EQ(window.canvas(), nullptr);
  EXPECT_FALSE(window.toolDock()->isVisible());
}

TEST_F(AnnotationWindowTest, DockActionsEndTextFocusFirstAndCropFollowsCanCrop) {
  AnnotationEditorWindow &window = openLoaded();
  AnnotationEditorModel &model = window.model();
  model.selectTool(AnnotationTool::select);
  QList<AnnotationTool> toolAtAction;
  int crops = 0;
  AnnotationToolDock dock(model, [&] { toolAtAction.append(model.selectedTool()); }, false, [&] { ++crops; });
  dock.toolButton(AnnotationTool::arrow)->click();
  EXPECT_EQ(toolAtAction, QList{AnnotationTool::select});
  EXPECT_EQ(model.selectedTool(), AnnotationTool::arrow);
  EXPECT_TRUE(dock.toolButton(AnnotationTool::arrow)->isSelected());
  EXPECT_FALSE(dock.toolButton(AnnotationTool::select)->isSelected());
  dock.cropButton()->click();
  EXPECT_EQ(crops, 0);
  EXPECT_EQ(toolAtAction.size(), 1);
  dock.setCanCrop(true);
  dock.cropButton()->click();
  EXPECT_EQ(crops, 1);
  EXPECT_EQ(toolAtAction.size(), 2);
}

TEST_F(AnnotationWindowTest, InspectorSectionsFollowTheToolAndTheFeatureSwitches) {
  AnnotationEditorWindow &window = openLoaded();
  AnnotationEditorInspector &inspector = *window.inspector();
  window.model().selectTool(AnnotationTool::select);
  EXPECT_EQ(inspector.section(QStringLiteral("Annotation")), nullptr);
  window.model().selectTool(AnnotationTool::rectangle);
  ASSERT_NE(inspector.section(QStringLiteral("Annotation")), nullptr);

  EditorSection *border = inspector.section(QStringLiteral("Border"));
  ASSERT_NE(border, nullptr);
  InspectorResetButton *reset = inspector.resetButton(QStringLiteral("Reset border"));
  ASSERT_NE(reset, nullptr);
  EXPECT_TRUE(reset->isHidden());
  Q_EMIT border->flipped(true);
  EXPECT_TRUE(window.model().backgroundSettings().border.isEnabled);
  EXPECT_FALSE(reset->isHidden());  // on, though every other value is the default
  AnnotationBackgroundSettings thick = window.model().backgroundSettings();
  thick.border.thickness = 0.05;
  ASSERT_TRUE(window.model().setBackgroundSettings(thick));
  reset->click();
  EXPECT_TRUE(window.model().backgroundSettings().border.isEnabled);
  EXPECT_EQ(window.model().backgroundSettings().border.thickness, 0.012);
  Q_EMIT border->flipped(false);
  EXPECT_TRUE(reset->isHidden());

  EditorSection *camera = inspector.section(QStringLiteral("Camera"));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->isExpanded(), false);
  EXPECT_EQ(camera->noteLabel()->text(), QStringLiteral("Face on"));
  Q_EMIT camera->expansionToggled(true);
  EXPECT_EQ(parts.defaults->object(QLatin1String(AnnotationInspectorSectionState::kKey)),
            QJsonValue(QJsonArray{QStringLiteral("camera")}));
  AnnotationBackgroundSettings lens = window.model().backgroundSettings();
  lens.camera.fieldOfViewDegrees = 30;
  ASSERT_TRUE(window.model().setBackgroundSettings(lens));
  EXPECT_EQ(camera->noteLabel()->text(), QStringLiteral("In perspective"));
  EXPECT_FALSE(inspector.resetButton(QStringLiteral("Reset camera"))->isHidden());
}

}  // namespace
