#include "annotation/widgets/AnnotationEditorWindow.h"

#include "AnnotationTestImages.h"
#include "WallpaperPickerServices.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationInspectorSectionState.h"
#include "annotation/widgets/AnnotationToolDock.h"
#include "capture/ScreenshotHistoryStore.h"
#include "support/StillsOnlyRecordings.h"
#include "platform/Appearance.h"
#include "platform/UserDefaults.h"
#include "support/ReferenceImage.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Engine::AnnotationTool;

// The window with a rectangle drawn, the border and watermark on and the camera open.
QImage photographEditor(bool dark) {
  Appearance::shared().forceDark(dark);
  // The window at rest: springs jump, so a busy machine cannot catch a fold midway.
  Appearance::shared().forceReducedMotion(true);
  UserDefaults::standard().remove(QStringLiteral("annotationStylePreset"));  // the remembered tool style
  const QUrl file = annotationtest::writeImage(QStringLiteral("look-capture.png"), annotationtest::quadrants(480, 300));
  testsupport::StillsHistory history(testsupport::sandboxHome() + QStringLiteral("/look-history"));
  const QUrl capture = history.store.importScreenshot(file, std::nullopt, std::nullopt);
  annotationtest::WallpaperPickerServices parts;
  parts.defaults->set(QLatin1String(AnnotationInspectorSectionState::kKey), QJsonArray{QStringLiteral("camera")});
  AnnotationEditorWindow window(capture, parts.editor(), parts.shelf, parts.openEditors, parts.dialogs, parts.policy,
                                parts.models.model(history.store));
  window.resize(1180, 1500);
  window.show();
  EXPECT_TRUE(testsupport::waitUntil([&] { return window.hasImage(); }));
  window.toolDock()->toolButton(AnnotationTool::rectangle)->click();
  const QRectF frame(0, 0, 480, 300);
  window.model().beginInteraction({90, 70}, frame, frame);
  window.model().updateInteraction({300, 220}, frame, frame);
  window.model().endInteraction({300, 220}, frame, frame);
  AnnotationBackgroundSettings look = window.model().backgroundSettings();
  look.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().first());
  look.border.isEnabled = true;
  look.watermark.isEnabled = true;
  look.watermark.text = QStringLiteral("Draft");
  EXPECT_TRUE(window.model().setBackgroundSettings(look));
  // The canvas preview renders off the main thread: it is given a while before stillness counts.
  QImage image = testsupport::grabWhenStill(window, {}, 1500);
  {
    // The subtitle names the imported file after the time of the import: blank it.
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 420 * int(image.devicePixelRatio()), 52), Qt::black);
  }
  Appearance::shared().forceDark(std::nullopt);
  Appearance::shared().forceReducedMotion(std::nullopt);
  return image;
}

// The inspector of the text tool over a capture with a selected, bold and
// italic, centred text in a custom colour.
QImage photographTextInspector(bool dark) {
  Appearance::shared().forceDark(dark);
  // The window at rest: springs jump, so a busy machine cannot catch a fold midway.
  Appearance::shared().forceReducedMotion(true);
  UserDefaults::standard().remove(QStringLiteral("annotationStylePreset"));
  const QUrl file = annotationtest::writeImage(QStringLiteral("look-text.png"), annotationtest::quadrants(480, 300));
  testsupport::StillsHistory history(testsupport::sandboxHome() + QStringLiteral("/look-history"));
  const QUrl capture = history.store.importScreenshot(file, std::nullopt, std::nullopt);
  annotationtest::WallpaperPickerServices parts;
  AnnotationEditorWindow window(capture, parts.editor(), parts.shelf, parts.openEditors, parts.dialogs, parts.policy,
                                parts.models.model(history.store));
  window.resize(1180, 900);
  window.show();
  EXPECT_TRUE(testsupport::waitUntil([&] { return window.hasImage(); }));
  window.toolDock()->toolButton(AnnotationTool::text)->click();
  window.model().setTextItalic(true);
  window.model().setTextAlignment(AnnotationEditorModel::kAlignCenter);
  window.model().setSwatch(Engine::AnnotationSwatch::custom(QColor(40, 160, 200)));
  testsupport::grabWhenStill(window);
  // From the window, so that the panel's card is behind the inspector.
  QWidget *inspector = window.inspector();
  const QImage image = window.grab(QRect(inspector->mapTo(&window, QPoint(0, 0)), inspector->size())).toImage();
  Appearance::shared().forceDark(std::nullopt);
  Appearance::shared().forceReducedMotion(std::nullopt);
  return image;
}

TEST(AnnotationEditorWindowLook, TheTextInspectorInLightAndDark) {
  const testsupport::ImageTolerance tolerance{12, 1500};
  EXPECT_TRUE(testsupport::matchesReference(photographTextInspector(false), QStringLiteral("annotation/text-inspector-light"), tolerance));
  EXPECT_TRUE(testsupport::matchesReference(photographTextInspector(true), QStringLiteral("annotation/text-inspector-dark"), tolerance));
}

TEST(AnnotationEditorWindowLook, LightAndDark) {
  const testsupport::ImageTolerance tolerance{12, 2500};
  EXPECT_TRUE(testsupport::matchesReference(photographEditor(false), QStringLiteral("annotation/editor-window-light"), tolerance));
  EXPECT_TRUE(testsupport::matchesReference(photographEditor(true), QStringLiteral("annotation/editor-window-dark"), tolerance));
}

}  // namespace
