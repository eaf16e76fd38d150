// Saved styles in the annotation editor as a user meets them: a style kept
// with an impossible padding applies and saves at the largest padding the
// inspector offers, and a library of a newer version stays as it was.
#include "GlimmoraProcess.h"

#include <QImage>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QByteArray storedLibraryText() {
  QFile file(testsupport::sandboxHome() + QStringLiteral("/config/Glimmora/defaults.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll())
      .object()
      .value(QStringLiteral("annotationBackgroundPresetLibrary.v1"))
      .toString()
      .toUtf8();
}

}  // namespace

TEST(Styles, AStyleWithAnImpossiblePaddingIsSavedAtTheLargestOne) {
  const QJsonObject huge{
      {"id", "0B8A4E6C-7A55-4F2B-9C1E-3D5F6A7B8C9D"},
      {"name", "Huge"},
      {"background",
       QJsonObject{{"style", QJsonObject{{"solid", QJsonObject{{"_0", QJsonObject{{"id", "mist"}, {"title", "Mist"},
                                                                                   {"red", 0.82}, {"green", 0.86},
                                                                                   {"blue", 0.9}, {"alpha", 1}}}}}}},
                   {"padding", 20},
                   {"cornerRadius", 0.02},
                   {"shadow", 0.3},
                   {"aspectRatio", "auto"},
                   {"alignment", "center"}}}};
  // Written by a newer version: read-only here.
  const QByteArray library =
      QJsonDocument(QJsonObject{{"version", 2}, {"presets", QJsonArray{huge}}}).toJson(QJsonDocument::Compact);
  writeDefaults(QJsonDocument(QJsonObject{{"glimmora.welcomeDone", true},
                                          {"poboEnabled", false},
                                          {"poboSideTab", false},
                                          {"annotationBackgroundPresetLibrary.v1", QString::fromUtf8(library)}})
                    .toJson());
  QImage image(400, 250, QImage::Format_RGB32);
  image.fill(QColor(192, 64, 32));
  const QString path = testsupport::sandboxHome() + QStringLiteral("/styled.png");
  ASSERT_TRUE(image.save(path));

  GlimmoraProcess app({path});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(kAnnotationWindowTitle));
  windowComesToRest(kAnnotationWindowTitle, 300);
  const QRect editor = windowGeometry(visibleWindows(kAnnotationWindowTitle).first());
  // The style's tile, first in the inspector's "Styles" strip.
  xdotool({QStringLiteral("mousemove"), QString::number(editor.x() + 810), QString::number(editor.y() + 98)});
  pause(400);
  const QImage plain = screenPicture(editor);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  screenChanges(editor, plain);
  screenshot(QStringLiteral("styles-applied"));
  // "Done" saves the capture with its look.
  xdotool({QStringLiteral("mousemove"), QString::number(editor.x() + 951), QString::number(editor.y() + 701)});
  pause(400);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});

  // 0.45 of the 250-pixel side on every side, not 20 times it.
  EXPECT_TRUE(testsupport::waitUntil(
      [] {
        // The edited capture's record, whatever else the history holds.
        for (const QJsonValue &value : e2e::historyRecords()) {
          const QJsonObject record = value.toObject();
          if (!record.value(QStringLiteral("hasEdits")).toBool()) continue;
          return record.value(QStringLiteral("pixelWidth")).toInt() == 625 &&
                 record.value(QStringLiteral("pixelHeight")).toInt() == 475;
        }
        return false;
      },
      15000))
      << QJsonDocument(e2e::historyRecords()).toJson().toStdString();
  EXPECT_EQ(storedLibraryText(), library) << "the newer library is never written over";
}
