#include "platform/AppWindowSharing.h"
#include "media/TestMovie.h"
#include "platform/UserDefaults.h"
#include "studio/inspector/RecordingStudioLookInspector.h"
#include "studio/inspector/RecordingStudioStyleStrip.h"
#include "studio/RecordingStudioWindow.h"
#include "studio/inspector/StudioCameraLayoutPicker.h"
#include "studio/inspector/StudioCameraLayoutTile.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "studio/StudioModelTestSupport.h"
#include "support/TestEnvironment.h"
#include "ui/AppearanceScope.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testsupport::outputDir;
using testsupport::waitUntil;

bool lookInspectorColoursNear(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(RecordingStudioLookInspector, ShowsStylesAndCameraLayoutsInTheStudioWindow) {
  // A recording with a camera, opened by the window through its editor model.
  studiotest::Services services;
  studiotest::ProjectFolder project;
  project.addCamera();
  RecordingStudioWindow window(project.url(), services.bundle(), services.policy);
  ASSERT_TRUE(waitUntil([&] { return window.model().isLoaded(); }, 10000));
  RecordingStudioLookModel &model = window.lookModel();
  EXPECT_EQ(model.screenURL(), QUrl::fromLocalFile(project.file("screen.mov")));
  window.resize(900, 620);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The inspector's page comes on the turns after the window's first frame.
  ASSERT_TRUE(waitUntil([&] { return window.lookInspector() != nullptr; }));
  RecordingStudioLookInspector *inspector = window.lookInspector();
  RecordingStudioStyleStrip *strip = inspector->styleStrip();
  ASSERT_TRUE(waitUntil([&] { return !strip->posterImage().isNull(); }));
  // The unfolded Camera section built its controls when the window showed it.
  ASSERT_TRUE(inspector->cameraLayoutPicker());
  EXPECT_TRUE(inspector->cameraLayoutPicker()->isVisible());

  // Apply the first saved style with a click on its tile.
  QWidget *first = strip->columns().first();
  QTest::mouseClick(first->childAt(20, 15), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(model.appliedStylePresetID());
  QTest::qWait(50);
  const QImage shot = window.grab().toImage();
  ASSERT_TRUE(shot.save(outputDir("studio") + "/look-inspector.png"));

  // The selected layout tile carries the accent ring at its edge.
  StudioCameraLayoutTile *bubble = inspector->cameraLayoutPicker()->tiles()[2];
  ASSERT_TRUE(bubble->isSelected());
  ASSERT_TRUE(waitUntil([&] { return bubble->ringOpacity() == 1; }));
  const QImage tile = bubble->grab().toImage();
  const QColor ring = tile.pixelColor(QPoint(int(tile.width() / tile.devicePixelRatio() / 2), 1));
  EXPECT_TRUE(lookInspectorColoursNear(ring, Palette::accent().resolve(bubble), 40)) << ring.name().toStdString();

  // Another corner moves the bubbles of the tiles in a morph.
  RecordingCameraLayout corner = model.style().camera.layout;
  corner.corner = RecordingCameraLayout::Corner::topLeading;
  RecordingStudioStyle moved = model.style();
  moved.camera.layout = corner;
  model.setStyle(moved);
  EXPECT_TRUE(inspector->cameraLayoutPicker()->tiles()[2]->isMorphing());
  QTest::qWait(120);
  ASSERT_TRUE(inspector->cameraLayoutPicker()->grab().toImage().save(outputDir("studio") + "/layout-tiles-morph.png"));
  QTest::qWait(600);

  // Choosing the split tile changes the recording's layout and its settings.
  bubble = nullptr;
  inspector->cameraLayoutPicker()->tiles()[4]->click();
  EXPECT_EQ(model.style().camera.layout.kind, RecordingCameraLayout::Kind::split);
  EXPECT_TRUE(inspector->cameraLayoutPicker()->tiles()[4]->isSelected());
  EXPECT_NE(inspector->cameraLayoutPicker()->control("Width"), nullptr);
  QTest::qWait(700);
  ASSERT_TRUE(window.grab().toImage().save(outputDir("studio") + "/look-inspector-split.png"));

  AppearanceScope::setForcedDark(&window, true);
  QTest::qWait(50);
  ASSERT_TRUE(inspector->grab().toImage().save(outputDir("studio") + "/look-inspector-dark.png"));
  AppearanceScope::setForcedDark(&window, std::nullopt);

  // The popover and the alert stay out of captures.
  strip->presentNameEditor();
  ASSERT_TRUE(strip->isNameEditorPresented());
  strip->setDraftName("ink");
  QTest::qWait(50);
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(strip->nameEditor()));
  ASSERT_TRUE(strip->nameEditor()->grab().toImage().save(outputDir("studio") + "/new-style-popover.png"));
  QTest::keyClick(strip->nameEditor(), Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return !strip->isNameEditorPresented(); }));

  strip->requestDeletion(services.presetStore.presets().front());
  ASSERT_NE(strip->deletionAlert(), nullptr);
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(strip->deletionAlert()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(strip->deletionAlert()));
  ASSERT_TRUE(strip->deletionAlert()->grab().toImage().save(outputDir("studio") + "/delete-style-alert.png"));
  strip->cancelDeletion();
}

}  // namespace
