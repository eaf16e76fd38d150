// The item panes of the Studio inspector on a loaded project: each control
// edits its item through the model under its undo name, a burst of changes
// is one undo step, and the pane follows what the model stores.
#include "studio/StudioModelExport.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/inspector/StudioInspector.h"
#include "studio/inspector/panes/RecordingZoomFocusPad.h"
#include "studio/inspector/panes/StudioAudioClipInspectorControls.h"
#include "studio/inspector/panes/StudioImageInspectorControls.h"
#include "studio/inspector/panes/StudioOverlayColorRow.h"
#include "studio/inspector/panes/StudioPaneControls.h"
#include "studio/inspector/panes/StudioRedactionInspectorControls.h"
#include "studio/inspector/panes/StudioTextEffectTile.h"
#include "studio/inspector/panes/StudioTextInspectorControls.h"
#include "ui/AppearanceScope.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorTile.h"
#include "ui/InspectorToggle.h"
#include "ui/KitButton.h"
#include "ui/Motion.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>
#include <limits>

using namespace studiotest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Types into a slider's field as a user would and commits with Return.
void typeInto(InspectorSlider *slider, const QString &text) {
  ASSERT_TRUE(slider);
  slider->valueField()->setFocus();
  QTest::keyClick(slider->valueField(), Qt::Key_A, Qt::ControlModifier);
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(slider->valueField(), &press);
  }
  QTest::keyClick(slider->valueField(), Qt::Key_Return);
}

void tapSegment(InspectorSegmented *picker, int index) {
  QWidget *segment = picker->segments().at(index);
  QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
}

QString sliderText(QWidget *pane, const char *slider) {
  auto *found = pane->findChild<InspectorSlider *>(QLatin1String(slider));
  return found ? found->valueField()->text() : QStringLiteral("(no slider)");
}

class StudioItemPanesTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;
  QUuid imageID = QUuid::createUuid();
  QUuid clipID = QUuid::createUuid();

  void open() {
    RecordingEditDocument document;
    RecordingImageOverlay image;
    image.id = imageID;
    image.fileName = QStringLiteral("logo.png");
    image.displayName = QStringLiteral("logo.png");
    image.start = 1;
    image.end = 4;
    image.width = 0.35;
    document.imageOverlays = std::vector<RecordingImageOverlay>{image};
    RecordingAudioClip clip;
    clip.id = clipID;
    clip.fileName = QStringLiteral("music.m4a");
    clip.displayName = QStringLiteral("music");
    clip.start = 3;
    clip.trimStart = 2;
    clip.trimEnd = 14.5;
    clip.fileDuration = 95;
    clip.volume = 0.8;
    document.audioClips = std::vector<RecordingAudioClip>{clip};
    project.writeEdit(document);
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
  }

  // Lets the edit burst end.
  void settle() { services.scheduler.advance(0.61); }
  QString undoName() { return model->editUndoManager().undoActionName(); }
  std::size_t undoCount() { return model->editUndoManager().undoCount(); }

  template <typename Pane>
  static void present(Pane *pane) {
    pane->resize(284, pane->sizeHint().height());
    pane->show();
    QApplication::setActiveWindow(pane);
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane));
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
  }
  // In light and in dark, on the inspector's panel colour.
  static void photograph(QWidget *pane, const QString &name) {
    // Groups that just appeared finish fading in first.
    testsupport::waitUntil([&] { return pane->findChildren<QGraphicsOpacityEffect *>().isEmpty(); }, 2000);
    for (const bool dark : {false, true}) {
      AppearanceScope::setForcedDark(pane, dark);
      QImage image(pane->size() * 2, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(2);
      image.fill(Palette::editorPanel().resolve(dark));
      pane->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
      image.save(testsupport::outputDir(QStringLiteral("studio")) + QLatin1Char('/') + name +
                 (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
    }
    AppearanceScope::setForcedDark(pane, std::nullopt);
  }
};

// --- Pixelate and blur boxes ------------------------------------------------------------

TEST_F(StudioItemPanesTest, ARedactionSliderBurstIsOneStepThatRestoresTheBox) {
  open();
  model->addRedaction(3, RecordingRedaction::Style::pixelate);
  const std::size_t before = undoCount();
  auto pane = std::make_unique<StudioRedactionInspectorControls>(*model, *model->selectedRedaction());
  present(pane.get());
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Strength")), QStringLiteral("30%"));
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Strength")), QStringLiteral("70 %"));
  EXPECT_DOUBLE_EQ(model->redactions().front().amount, 0.7);
  EXPECT_EQ(sliderText(pane.get(), "Strength"), QStringLiteral("70%"));
  EXPECT_EQ(undoCount(), before) << "the burst is still open";
  settle();
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(undoName(), QStringLiteral("Change Pixelate Strength"));
  model->undo();
  EXPECT_DOUBLE_EQ(model->redactions().front().amount, 0.6);
  EXPECT_EQ(sliderText(pane.get(), "Strength"), QStringLiteral("60%")) << "the pane follows the undo";

  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Fade In")), QStringLiteral("0.5 s"));
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Fade Out")), QStringLiteral("1.25sec"));
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Pixelate Fade"));
  EXPECT_DOUBLE_EQ(model->redactions().front().fadeOut, 1.25);
  model->undo();
  EXPECT_EQ(model->redactions().front().fadeIn, 0);
  EXPECT_EQ(model->redactions().front().fadeOut, 0) << "one step took back both fades";
}

TEST_F(StudioItemPanesTest, TheRedactionStyleSwitchEditsEvenWhenAlreadySelected) {
  open();
  model->addRedaction(3, RecordingRedaction::Style::pixelate);
  auto pane = std::make_unique<StudioRedactionInspectorControls>(*model, *model->selectedRedaction());
  present(pane.get());
  const std::size_t before = undoCount();
  tapSegment(pane->styleSwitch(), 1);
  settle();
  EXPECT_EQ(model->redactions().front().style, RecordingRedaction::Style::blur);
  EXPECT_EQ(undoName(), QStringLiteral("Change Pixelate Style"));
  EXPECT_EQ(undoCount(), before + 1);
  tapSegment(pane->styleSwitch(), 1);
  EXPECT_TRUE(model->redactionLane().isEditing()) << "the tap on the selected style still went to the model";
  settle();
  EXPECT_EQ(undoCount(), before + 1) << "but left no undo step";
  photograph(pane.get(), QStringLiteral("pane-redaction"));
}

TEST_F(StudioItemPanesTest, RedactionNumbersShowRoundedAndTypedUnitsAreRead) {
  open();
  model->addRedaction(3, RecordingRedaction::Style::pixelate);
  RecordingRedaction box = *model->selectedRedaction();
  box.cornerRadius = 12.4;
  box.amount = 0.356;
  model->setRedaction(box);
  auto pane = std::make_unique<StudioRedactionInspectorControls>(*model, *model->selectedRedaction());
  present(pane.get());
  EXPECT_EQ(sliderText(pane.get(), "Corners"), QStringLiteral("12 px"));
  EXPECT_EQ(sliderText(pane.get(), "Strength"), QStringLiteral("36%"));
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Corners")), QStringLiteral("20 pixels"));
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Strength")), QStringLiteral("40%"));
  EXPECT_DOUBLE_EQ(model->redactions().front().cornerRadius, 20);
  EXPECT_DOUBLE_EQ(model->redactions().front().amount, 0.4);
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Pixelate Strength")) << "the burst is named by its last change";
}

// --- Image overlays ----------------------------------------------------------------------

TEST_F(StudioItemPanesTest, ImageSlidersShowTheirFormatsAndKeepToTheirRanges) {
  open();
  model->imageLane().setSelectedID(imageID);
  RecordingImageOverlay image = *model->selectedImage();
  image.rotation = 15;
  model->setImage(image);
  auto pane = std::make_unique<StudioImageInspectorControls>(*model, *model->selectedImage());
  present(pane.get());
  EXPECT_EQ(sliderText(pane.get(), "Size"), QStringLiteral("35%"));
  EXPECT_EQ(sliderText(pane.get(), "Rotation"), QStringLiteral("+15°"));
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Rotation")), QStringLiteral("-15"));
  EXPECT_DOUBLE_EQ(model->imageOverlays().front().rotation, -15);
  EXPECT_EQ(sliderText(pane.get(), "Rotation").right(3), QStringLiteral("15°"));
  EXPECT_FALSE(sliderText(pane.get(), "Rotation").startsWith(QLatin1Char('+')));
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Rotation")), QStringLiteral("30deg"));
  EXPECT_DOUBLE_EQ(model->imageOverlays().front().rotation, 30);
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Size")), QStringLiteral("200%"));
  EXPECT_DOUBLE_EQ(model->imageOverlays().front().width, 1.5) << "the slider stops at 150%";
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Size")), QStringLiteral("1%"));
  EXPECT_DOUBLE_EQ(model->imageOverlays().front().width, 0.02) << "and at 2%";
  photograph(pane.get(), QStringLiteral("pane-image"));
}

TEST_F(StudioItemPanesTest, ImageSlidersSayWhatTheirNumbersAreMeasuredOn) {
  open();
  model->imageLane().setSelectedID(imageID);
  StudioImageInspectorControls pane(*model, *model->selectedImage());
  const std::pair<const char *, const char *> helps[] = {
      {"Size", "Width as a share of the video's width"},
      {"Corners", "Corner radius, measured on a 1080p video"},
  };
  for (const auto &[slider, help] : helps) {
    auto *found = pane.findChild<InspectorSlider *>(QLatin1String(slider));
    ASSERT_TRUE(found) << slider;
    EXPECT_EQ(found->toolTip(), QString::fromUtf8(help)) << slider;
  }
}

TEST_F(StudioItemPanesTest, AnImageBurstIsNamedByItsLastChangeAndRestoresEveryField) {
  open();
  model->imageLane().setSelectedID(imageID);
  auto pane = std::make_unique<StudioImageInspectorControls>(*model, *model->selectedImage());
  present(pane.get());
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Size")), QStringLiteral("50%"));
  services.scheduler.advance(0.3);
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Opacity")), QStringLiteral("40%"));
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Image Opacity"));
  model->undo();
  EXPECT_DOUBLE_EQ(model->imageOverlays().front().width, 0.35);
  EXPECT_DOUBLE_EQ(model->imageOverlays().front().opacity, 1);
  EXPECT_EQ(sliderText(pane.get(), "Size"), QStringLiteral("35%"));

  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("In")), QStringLiteral("0.4"));
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Out")), QStringLiteral("0.8"));
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Image Fade"));
  model->undo();
  EXPECT_EQ(model->imageOverlays().front().fadeIn, 0);
  EXPECT_EQ(model->imageOverlays().front().fadeOut, 0);
}

TEST_F(StudioItemPanesTest, ValuesThatAreNotNumbersShowAsZero) {
  open();
  model->imageLane().setSelectedID(imageID);
  RecordingImageOverlay image = *model->selectedImage();
  image.rotation = kNaN;
  image.shadow = std::numeric_limits<double>::infinity();
  StudioImageInspectorControls imagePane(*model, image);
  EXPECT_EQ(sliderText(&imagePane, "Rotation"), QStringLiteral("0°"));
  EXPECT_EQ(sliderText(&imagePane, "Shadow"), QStringLiteral("0%"));
  RecordingAudioClip clip = model->audioClips().front();
  clip.fadeIn = kNaN;
  StudioAudioClipInspectorControls audioPane(*model, clip);
  EXPECT_EQ(sliderText(&audioPane, "Fade In"), QStringLiteral("0.00 s"));
  RecordingTextOverlay text = RecordingTextOverlay::created(1, 3);
  text.fontSize = kNaN;
  text.animationIn.duration = kNaN;
  StudioTextInspectorControls textPane(*model, text, services.colorPanel);
  EXPECT_EQ(textPane.sizeSlider()->valueField()->text(), QStringLiteral("0.0%"));
  EXPECT_EQ(textPane.durationSlider()->valueField()->text(), QStringLiteral("0.00 s"));
}

// --- Audio clips -------------------------------------------------------------------------

TEST(StudioAudioClipClock, ShortTimesInSecondsLongerOnesInMinutes) {
  struct Case {
    double seconds;
    const char *shown;
  };
  const Case cases[] = {{7, "7.0s"},           {59.97, "60.0s"},     {60, "1:00.0"},   {61, "1:01.0"},
                        {75.5, "1:15.5"},      {3600, "60:00.0"},    {-3, "0.0s"},     {kNaN, "0.0s"},
                        {0.04, "0.0s"},        {12.5, "12.5s"}};
  for (const Case &c : cases)
    EXPECT_EQ(StudioAudioClipInspectorControls::clock(c.seconds), QString::fromUtf8(c.shown)) << c.seconds;
  EXPECT_FALSE(StudioAudioClipInspectorControls::clock(std::numeric_limits<double>::infinity()).isEmpty());
}

TEST_F(StudioItemPanesTest, TheAudioSentenceTellsThePlayedPartAndFollowsATrim) {
  open();
  model->audioLane().setSelectedID(clipID);
  auto pane = std::make_unique<StudioAudioClipInspectorControls>(*model, *model->selectedAudioClip());
  present(pane.get());
  EXPECT_EQ(pane->placementText(),
            QStringLiteral("Plays 12.5s of 1:35.0 from 3.0s in the video. Drag its edges on the timeline to trim it. It "
                           "stays put when the recording is cut."));
  EXPECT_EQ(sliderText(pane.get(), "Volume"), QStringLiteral("80%"));
  RecordingAudioClip trimmed = *model->selectedAudioClip();
  trimmed.trimEnd = 10;
  model->setAudioClip(trimmed);
  EXPECT_TRUE(pane->placementText().startsWith(QStringLiteral("Plays 8.0s of 1:35.0 from 3.0s")));
  photograph(pane.get(), QStringLiteral("pane-audio"));
}

TEST_F(StudioItemPanesTest, AudioSlidersReachFiveSecondsOfFadeAndAFullVolume) {
  open();
  model->audioLane().setSelectedID(clipID);
  auto pane = std::make_unique<StudioAudioClipInspectorControls>(*model, *model->selectedAudioClip());
  present(pane.get());
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Volume")), QStringLiteral("150%"));
  EXPECT_DOUBLE_EQ(model->audioClips().front().volume, 1);
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Audio Volume"));
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Fade In")), QStringLiteral("9"));
  typeInto(pane->findChild<InspectorSlider *>(QStringLiteral("Fade Out")), QStringLiteral("4.5"));
  EXPECT_DOUBLE_EQ(model->audioClips().front().fadeIn, 5);
  EXPECT_DOUBLE_EQ(model->audioClips().front().fadeOut, 4.5);
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Audio Fade"));
  model->undo();
  EXPECT_EQ(model->audioClips().front().fadeIn, 0);
  EXPECT_EQ(model->audioClips().front().fadeOut, 0);
  EXPECT_DOUBLE_EQ(model->audioClips().front().volume, 1) << "the volume was its own step";
}

// --- Text overlays ------------------------------------------------------------------------

class StudioTextPaneTest : public StudioItemPanesTest {
protected:
  std::unique_ptr<StudioTextInspectorControls> pane;
  void openText() {
    open();
    model->addText(2);
    ASSERT_TRUE(model->selectedText());
    settle();
    pane = std::make_unique<StudioTextInspectorControls>(*model, *model->selectedText(), services.colorPanel);
    present(pane.get());
  }
  RecordingTextOverlay stored() const { return model->textOverlays().front(); }
  // Lays the pane out again after a section unfolded, as the scroll area would.
  void relayout() {
    QCoreApplication::processEvents();
    pane->resize(284, pane->sizeHint().height());
    QCoreApplication::processEvents();
  }
  void clickTile(InspectorTile *tile) {
    relayout();
    ASSERT_FALSE(tile->size().isEmpty());
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  }
};

TEST_F(StudioTextPaneTest, ANewPaneOpensOnInFoldedAndTypingIsOneUndoStep) {
  openText();
  EXPECT_EQ(pane->side(), StudioTextInspectorControls::Side::enter);
  EXPECT_FALSE(pane->isAnimationExpanded());
  EXPECT_FALSE(pane->animationDetails()->isVisible());
  const QString before = stored().text;
  const std::size_t steps = undoCount();
  pane->wordsField()->setFocus();
  pane->wordsField()->selectAll();
  QTest::keyClicks(pane->wordsField(), QStringLiteral("Hello there"));
  EXPECT_EQ(stored().text, QStringLiteral("Hello there"));
  settle();
  EXPECT_EQ(undoCount(), steps + 1);
  EXPECT_EQ(undoName(), QStringLiteral("Edit Text"));
  model->undo();
  EXPECT_EQ(stored().text, before);
  EXPECT_EQ(pane->wordsField()->toPlainText(), before) << "the field follows the undo";
}

TEST_F(StudioTextPaneTest, SizeIsStoredWithinItsRangeAndABurstIsNamedByTheLastControl) {
  openText();
  const RecordingTextOverlay before = stored();
  typeInto(pane->sizeSlider(), QStringLiteral("50%"));
  EXPECT_DOUBLE_EQ(stored().fontSize, 0.3);
  EXPECT_EQ(pane->sizeSlider()->valueField()->text(), QStringLiteral("30.0%"));
  clickTile(pane->colorRow()->tiles().at(2));
  EXPECT_EQ(stored().color, StudioOverlaySwatches::text().at(2));
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Text Color"));
  model->undo();
  EXPECT_DOUBLE_EQ(stored().fontSize, before.fontSize);
  EXPECT_EQ(stored().color, before.color);

  clickTile(pane->fontTiles().at(2));
  EXPECT_EQ(stored().font, RecordingTextFont::serif);
  EXPECT_TRUE(pane->fontTiles().at(2)->isSelected());
  QTest::mouseClick(pane->boldRow()->toggle(), Qt::LeftButton);
  EXPECT_EQ(stored().isBold, !before.isBold);
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Text Weight"));
}

TEST_F(StudioTextPaneTest, TheSizeIsExplainedAsAShareOfTheVideosHeight) {
  openText();
  EXPECT_EQ(pane->sizeSlider()->toolTip(), QStringLiteral("Font size as a share of the video's height"));
}

TEST_F(StudioTextPaneTest, TheBackgroundRowHidesWithoutForgettingItsColour) {
  openText();
  EXPECT_FALSE(pane->backgroundColorRow()->isVisible());
  QTest::mouseClick(pane->backgroundRow()->toggle(), Qt::LeftButton);
  ASSERT_TRUE(stored().hasBackground);
  EXPECT_TRUE(pane->backgroundColorRow()->isVisible());
  clickTile(pane->backgroundColorRow()->tiles().at(1));
  const RecordingOverlayColor picked = StudioOverlaySwatches::background().at(1);
  EXPECT_EQ(stored().backgroundColor, picked);
  QWidget *row = pane->backgroundColorRow();
  ASSERT_TRUE(testsupport::waitUntil([&] { return row->graphicsEffect() == nullptr; }, 2000)) << "faded in";
  QTest::mouseClick(pane->backgroundRow()->toggle(), Qt::LeftButton);
  EXPECT_FALSE(StudioPaneControls::isShown(row));
  EXPECT_TRUE(row->isVisible()) << "it fades out before it leaves";
  EXPECT_NE(qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect()), nullptr);
  EXPECT_TRUE(testsupport::waitUntil([&] { return !row->isVisible(); }, 2000));
  EXPECT_EQ(row->graphicsEffect(), nullptr);
  EXPECT_EQ(stored().backgroundColor, picked);
  QTest::mouseClick(pane->backgroundRow()->toggle(), Qt::LeftButton);
  EXPECT_TRUE(StudioPaneControls::isShown(row));
  EXPECT_TRUE(pane->backgroundColorRow()->tiles().at(1)->isSelected());
  // Turned off and on again before the fade ends, the row fades back and stays.
  QTest::mouseClick(pane->backgroundRow()->toggle(), Qt::LeftButton);
  QTest::mouseClick(pane->backgroundRow()->toggle(), Qt::LeftButton);
  EXPECT_TRUE(testsupport::waitUntil([&] { return row->graphicsEffect() == nullptr; }, 2000));
  EXPECT_TRUE(row->isVisible());
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Text Background"));
  photograph(pane.get(), QStringLiteral("pane-text"));
}

TEST_F(StudioTextPaneTest, AColourFromThePanelSelectsTheCustomTile) {
  openText();
  RecordingTextOverlay text = stored();
  text.color = {0.3, 0.6, 0.2, 1};
  model->setText(text);
  const auto &tiles = pane->colorRow()->tiles();
  for (std::size_t i = 0; i + 1 < tiles.size(); ++i) EXPECT_FALSE(tiles[i]->isSelected()) << i;
  EXPECT_TRUE(tiles.back()->isSelected());
}

TEST_F(StudioTextPaneTest, AnEffectTileChangesOnlyTheShownSidesEffect) {
  openText();
  QTest::mouseClick(pane->animationHeader(), Qt::LeftButton);
  ASSERT_TRUE(pane->isAnimationExpanded());
  relayout();
  EXPECT_TRUE(pane->animationDetails()->isVisible());
  EXPECT_EQ(pane->animationHeader()->toolTip(), QStringLiteral("Hide the animation settings"));
  const RecordingTextAnimation enterBefore = stored().animationIn;
  tapSegment(pane->sidePicker(), 1);
  EXPECT_EQ(pane->side(), StudioTextInspectorControls::Side::exit);
  clickTile(pane->effectTiles().at(1)->tile());
  EXPECT_EQ(stored().animationOut.effect, RecordingTextAnimation::Effect::fade);
  EXPECT_EQ(stored().animationIn, enterBefore);
  EXPECT_TRUE(pane->animationHeader()->accessibleDescription().endsWith(QStringLiteral("Out: Fade")));
  EXPECT_TRUE(pane->effectTiles().at(1)->isSelected());
  tapSegment(pane->sidePicker(), 0);
  EXPECT_FALSE(pane->effectTiles().at(1)->isSelected()) << "In shows its own effect";
  EXPECT_TRUE(pane->effectTiles().at(std::size_t(enterBefore.effect))->isSelected());
  settle();
  EXPECT_EQ(undoName(), QStringLiteral("Change Text Animation"));
  photograph(pane.get(), QStringLiteral("pane-text-animation"));
}

TEST_F(StudioTextPaneTest, UnitAndEffectDecideWhichTimingControlsWork) {
  openText();
  pane->setAnimationExpanded(true);
  relayout();
  const RecordingTextAnimation exitBefore = stored().animationOut;
  RecordingTextOverlay text = stored();
  text.animationIn.effect = RecordingTextAnimation::Effect::none;
  text.animationIn.unit = RecordingTextAnimation::Unit::words;
  text.animationIn.order = RecordingTextAnimation::Order::backward;
  text.animationIn.delay = 0.2;
  model->setText(text);
  EXPECT_TRUE(pane->orderPicker()->isVisible());
  EXPECT_TRUE(pane->durationSlider()->isEnabled());
  EXPECT_TRUE(pane->staggerSlider()->isEnabled());
  EXPECT_FALSE(pane->easePicker()->isEnabled());

  tapSegment(pane->unitPicker(), 0);
  EXPECT_EQ(stored().animationIn.unit, RecordingTextAnimation::Unit::all);
  EXPECT_FALSE(StudioPaneControls::isShown(pane->orderPicker()));
  EXPECT_FALSE(pane->durationSlider()->isEnabled());
  EXPECT_FALSE(pane->staggerSlider()->isEnabled());
  EXPECT_FALSE(pane->easePicker()->isEnabled());
  EXPECT_EQ(stored().animationIn.order, RecordingTextAnimation::Order::backward);
  EXPECT_DOUBLE_EQ(stored().animationIn.delay, 0.2);

  clickTile(pane->effectTiles().at(2)->tile());
  EXPECT_TRUE(pane->durationSlider()->isEnabled());
  EXPECT_FALSE(pane->staggerSlider()->isEnabled());
  EXPECT_TRUE(pane->easePicker()->isEnabled());
  typeInto(pane->durationSlider(), QStringLiteral("0.5sec"));
  EXPECT_DOUBLE_EQ(stored().animationIn.duration, 0.5);
  tapSegment(pane->unitPicker(), 1);
  EXPECT_TRUE(pane->orderPicker()->isVisible());
  EXPECT_EQ(pane->staggerSlider()->valueField()->text(), QStringLiteral("0.20 s")) << "the stored stagger shows again";
  tapSegment(pane->easePicker(), 0);
  EXPECT_EQ(stored().animationIn.ease, RecordingTextAnimation::Ease::linear);
  EXPECT_EQ(stored().animationOut, exitBefore);
}

TEST(StudioTextEffectTile, StillAndLoopingPreviews) {
  RecordingTextOverlay text = RecordingTextOverlay::created(1, 5);
  text.isBold = false;
  text.animationOut = RecordingTextAnimation{};
  text.animationIn.unit = RecordingTextAnimation::Unit::letters;
  text.animationIn.delay = 0.3;
  text.animationIn.duration = 0.4;
  text.animationIn.order = RecordingTextAnimation::Order::random;
  using Effect = RecordingTextAnimation::Effect;
  struct Case {
    bool isExit;
    Effect effect;
    bool hovering;
    double elapsed;
    double local;
  };
  const double span = 3 * 0.12 + 0.4;
  const Case cases[] = {
      {false, Effect::none, false, 0, 0},   {true, Effect::none, false, 0, 99},
      {false, Effect::fade, false, 0, 0.4}, {true, Effect::fade, false, 0, 99.4},
      {false, Effect::fade, true, 0.5, 0.5}, {false, Effect::fade, true, span + 1.2 + 0.25, 0.25},
  };
  for (const Case &c : cases) {
    const auto preview = StudioTextEffectTile::preview(text, c.isExit, c.effect, c.hovering, c.elapsed, true);
    EXPECT_NEAR(preview.local, c.local, 1e-9) << int(c.effect) << c.isExit << c.hovering;
    const RecordingTextAnimation &shown = c.isExit ? preview.overlay.animationOut : preview.overlay.animationIn;
    EXPECT_EQ(shown.effect, c.effect);
    const RecordingTextAnimation &other = c.isExit ? preview.overlay.animationIn : preview.overlay.animationOut;
    EXPECT_EQ(other.effect, Effect::none);
    EXPECT_DOUBLE_EQ(other.duration, 0.5);
  }
  const auto hovered = StudioTextEffectTile::preview(text, false, Effect::slideUp, true, 0.1, true);
  EXPECT_DOUBLE_EQ(hovered.overlay.animationIn.delay, 0.12) << "the stagger is capped for letters";
  EXPECT_EQ(hovered.overlay.animationIn.unit, RecordingTextAnimation::Unit::letters);
  EXPECT_EQ(hovered.overlay.id, text.id) << "the id seeds the random order";
  EXPECT_NEAR(StudioTextEffectTile::loopLength(text, false, Effect::slideUp), span + 1.2, 1e-9);
  EXPECT_DOUBLE_EQ(text.animationIn.delay, 0.3);
  const auto idle = StudioTextEffectTile::preview(text, false, Effect::grow, false, 0, true);
  EXPECT_DOUBLE_EQ(idle.overlay.animationIn.duration, 1.0);
  EXPECT_EQ(idle.overlay.animationIn.ease, RecordingTextAnimation::Ease::linear);
  EXPECT_EQ(idle.overlay.text, QStringLiteral("Text"));
  EXPECT_DOUBLE_EQ(idle.overlay.fontSize, 0.3);
  EXPECT_EQ(idle.overlay.color, (RecordingOverlayColor{1, 1, 1, 1}));
  EXPECT_EQ(StudioTextEffectTile::preview(text, false, Effect::grow, false, 0, false).overlay.color,
            (RecordingOverlayColor{0.1, 0.1, 0.11, 1}));
  // The exit loop ends its animation at the overlay's length of 100.
  const auto exitLoop = StudioTextEffectTile::preview(text, true, Effect::fade, true, 0, true);
  const double exitSpan = 3 * text.animationOut.delay + text.animationOut.duration;
  EXPECT_NEAR(exitLoop.local, 100 - exitSpan - 0.6, 1e-9);
}

TEST(StudioOverlayColorRow, TheCheckerboardSitsBehindTranslucentColoursOnly) {
  EXPECT_TRUE(StudioOverlayColorRow::checkerSquares(QSizeF(0, 20)).empty());
  EXPECT_TRUE(StudioOverlayColorRow::checkerSquares(QSizeF(20, 0)).empty());
  const auto squares = StudioOverlayColorRow::checkerSquares(QSizeF(20, 22));
  ASSERT_EQ(squares.size(), 10u) << "five rows of two";
  EXPECT_EQ(squares[0], QRectF(0, 0, 5, 5));
  EXPECT_EQ(squares[1], QRectF(10, 0, 5, 5));
  EXPECT_EQ(squares[2], QRectF(5, 5, 5, 5));
  const auto paint = [](const RecordingOverlayColor &color) {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    StudioOverlayColorRow::paintSwatch(painter, QRectF(0, 0, 20, 20), color, false);
    painter.end();
    return std::make_pair(image.pixelColor(2, 2), image.pixelColor(7, 2));
  };
  const auto [checkedTranslucent, plainTranslucent] = paint(StudioOverlaySwatches::background().at(1));
  EXPECT_NE(checkedTranslucent, plainTranslucent);
  const auto [checkedOpaque, plainOpaque] = paint(StudioOverlaySwatches::background().at(0));
  EXPECT_EQ(checkedOpaque, plainOpaque);
  QImage empty(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&empty);
  StudioOverlayColorRow::paintSwatch(painter, QRectF(0, 0, 0, 10), StudioOverlaySwatches::background().at(1), false);
}

// --- Zoom focus pad ----------------------------------------------------------------------

TEST(RecordingZoomFocusPad, TheDotAndTheVisibleAreaOnThePad) {
  struct Case {
    QPointF position;
    double magnification;
    QPointF dot;
    QRectF outline;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{0.5, 0.5}, 2, {120, 59}, QRectF(60, 29.5, 120, 59)},
      {{0.95, 0.1}, 2, {228, 11.8}, QRectF(120, 0, 120, 59)},
      {{0.2, 0.7}, 1, {48, 82.6}, QRectF(0, 0, 240, 118)},
      {{0.2, 0.7}, 0.5, {48, 82.6}, QRectF(0, 0, 240, 118)},
      {{0.2, 0.7}, kNaN, {48, 82.6}, QRectF(0, 0, 240, 118)},
      {{inf, 0.5}, 2, {120, 59}, QRectF(60, 29.5, 120, 59)},
      {{-1, 3}, 4, {0, 118}, QRectF(0, 88.5, 60, 29.5)},
  };
  for (const Case &c : cases) {
    const auto geometry = RecordingZoomFocusPad::geometry(c.position, c.magnification, QSizeF(240, 118));
    EXPECT_NEAR(geometry.target.x(), c.dot.x(), 1e-9) << c.position.x() << "," << c.position.y();
    EXPECT_NEAR(geometry.target.y(), c.dot.y(), 1e-9);
    EXPECT_NEAR(geometry.outline.x(), c.outline.x(), 1e-9);
    EXPECT_NEAR(geometry.outline.y(), c.outline.y(), 1e-9);
    EXPECT_NEAR(geometry.outline.width(), c.outline.width(), 1e-9);
    EXPECT_NEAR(geometry.outline.height(), c.outline.height(), 1e-9);
  }
  EXPECT_EQ(RecordingZoomFocusPad::accessibilityValue(QPointF(0.257, 0.5), 2), QStringLiteral("X 25, Y 50, 2.0 times zoom"));
  EXPECT_EQ(RecordingZoomFocusPad::accessibilityValue(QPointF(kNaN, inf), kNaN), QStringLiteral("X 0, Y 0, 0.0 times zoom"));
}

TEST(RecordingZoomFocusPad, PressesDragsAndADoubleClickWriteThePosition) {
  std::vector<QPointF> written;
  RecordingZoomFocusPad pad(QPointF(0.5, 0.5), 2, [&](QPointF point) { written.push_back(point); });
  pad.resize(240, RecordingZoomFocusPad::kHeight);
  pad.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
  QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(60, 30));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_DOUBLE_EQ(written.back().x(), 0.25);
  EXPECT_DOUBLE_EQ(written.back().y(), 30.0 / 118);
  EXPECT_TRUE(pad.isDragging());
  QMouseEvent away(QEvent::MouseMove, QPointF(-40, -20), pad.mapToGlobal(QPointF(-40, -20)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&pad, &away);
  EXPECT_EQ(written.back(), QPointF(0, 0)) << "a drag off the pad stops at its edge";
  QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(0, 0));
  EXPECT_FALSE(pad.isDragging());
  QTest::mouseDClick(&pad, Qt::LeftButton, {}, QPoint(200, 100));
  EXPECT_EQ(written.back(), QPointF(0.5, 0.5));
  EXPECT_EQ(pad.position(), QPointF(0.5, 0.5));
  EXPECT_EQ(pad.toolTip(), QStringLiteral("Drag to position the fixed camera target. The outline shows the visible area. "
                                          "Double-click to center."));
}

// --- In the inspector ----------------------------------------------------------------------

TEST_F(StudioItemPanesTest, EachItemPageHoldsItsPane) {
  open();
  StudioModelExport exportController(*model, services.notifier);
  MotionTransaction motion;
  StudioInspector inspector(*model, motion, services.defaults, services.presetStore, services.background(),
                            exportController);
  inspector.resize(312, 900);
  inspector.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return inspector.pageWidget() != nullptr; }));
  model->addText(2);
  EXPECT_TRUE(inspector.pageWidget()->findChild<StudioTextInspectorControls *>());
  model->textLane().setSelectedID(std::nullopt);
  model->addRedaction(3, RecordingRedaction::Style::blur);
  auto *redaction = inspector.pageWidget()->findChild<StudioRedactionInspectorControls *>();
  ASSERT_TRUE(redaction);
  typeInto(redaction->findChild<InspectorSlider *>(QStringLiteral("Strength")), QStringLiteral("25%"));
  EXPECT_DOUBLE_EQ(model->selectedRedaction()->amount, 0.25);
  EXPECT_EQ(inspector.pageWidget()->findChild<StudioRedactionInspectorControls *>(), redaction)
      << "an edit keeps the pane it came from";
  model->redactionLane().setSelectedID(std::nullopt);
  model->imageLane().setSelectedID(imageID);
  EXPECT_TRUE(inspector.pageWidget()->findChild<StudioImageInspectorControls *>());
  model->imageLane().setSelectedID(std::nullopt);
  model->audioLane().setSelectedID(clipID);
  EXPECT_TRUE(inspector.pageWidget()->findChild<StudioAudioClipInspectorControls *>());
  model->audioLane().setSelectedID(std::nullopt);

  model->addZoomCue(6);
  ZoomCue cue = *model->selectedCue();
  cue.anchorMode = ZoomAnchorMode::pinnedAnchor;
  model->updateZoomCue(cue);
  model->zoomLane().setSelectedID(std::nullopt);
  model->selectZoomCue(cue.id);
  auto *pad = inspector.pageWidget()->findChild<RecordingZoomFocusPad *>();
  ASSERT_TRUE(pad);
  QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(pad->width() / 4, pad->height() / 2));
  QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(pad->width() / 4, pad->height() / 2));
  EXPECT_NEAR(model->selectedCue()->pinnedPoint.x(), 0.25, 0.01);
  EXPECT_NEAR(model->selectedCue()->pinnedPoint.y(), 0.5, 0.01);
  photograph(&inspector, QStringLiteral("pane-zoom-pad"));
}

}  // namespace
