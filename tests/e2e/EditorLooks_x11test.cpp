// The annotation editor's looks as a user meets them: a saved style's tile
// shows its wallpaper once it is decoded in the background, a drag on a
// capture under the scene blur draws a shape that is saved with the capture,
// and the custom colour well opens the colour chooser, whose pick the well
// then shows.
#include "GlimmoraProcess.h"

#include <QImage>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace e2e;

namespace {

// A library of one style, used for new screenshots.
void writeStyle(const QJsonObject &background) {
  const QString id = QStringLiteral("5C2D0E3A-8B1F-4A6C-9D7E-1F2A3B4C5D6E");
  const QJsonObject preset{{"id", id}, {"name", "Look"}, {"background", background}};
  const QByteArray library =
      QJsonDocument(QJsonObject{{"version", 1}, {"presets", QJsonArray{preset}}, {"activePresetID", id}})
          .toJson(QJsonDocument::Compact);
  writeDefaults(QJsonDocument(QJsonObject{{"glimmora.welcomeDone", true},
                                          {"poboEnabled", false},
                                          {"poboSideTab", false},
                                          {"annotationBackgroundPresetLibrary.v1", QString::fromUtf8(library)}})
                    .toJson());
}

QJsonObject lookWith(const QJsonObject &style) {
  return {{"style", style}, {"padding", 0.1}, {"cornerRadius", 0.02}, {"shadow", 0.3}, {"aspectRatio", "auto"},
          {"alignment", "center"}};
}

QString picture(const QString &name, QColor colour, QSize size = QSize(400, 250)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  const QString path = testsupport::sandboxHome() + QLatin1Char('/') + name;
  return image.save(path) ? path : QString();
}

// Where the custom colour well of the inspector's first colour row lies in the
// editor window, and a basic colour in the middle of the chooser's grid in its
// window (any neighbour is a colour too).
constexpr int kWellFromRight = 27;
constexpr int kWellFromTop = 164;
constexpr QPoint kBasicColourCell(107, 70);

QImage screen() {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/screen.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
  return QImage(path);
}

}  // namespace

TEST(EditorLooks, AStyleTileShowsItsWallpaperOnceDecoded) {
  const QString wallpaper = picture(QStringLiteral("wall.png"), QColor(230, 20, 20), QSize(3000, 2000));
  ASSERT_FALSE(wallpaper.isEmpty());
  writeStyle(lookWith(QJsonObject{{"customWallpaper", QJsonObject{{"path", wallpaper}}}}));
  const QString path = picture(QStringLiteral("plain.png"), QColor(40, 90, 200));
  ASSERT_FALSE(path.isEmpty());

  GlimmoraProcess app({path});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(kAnnotationWindowTitle));
  const QRect editor = windowGeometry(visibleWindows(kAnnotationWindowTitle).first());
  // The style's tile, first in the inspector's "Styles" strip at its top
  // (nothing else red lies there): its fill is the wallpaper once read.
  const QRect strip(editor.x() + 760, editor.y() + 40, 140, 90);
  const auto tileIsRed = [&] {
    const QImage shot = screen();
    int count = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
      for (int x = strip.left(); x <= strip.right(); ++x) {
        const QColor colour = shot.pixelColor(x, y);
        if (colour.red() > 180 && colour.green() < 60 && colour.blue() < 60) ++count;
      }
    return count > 20;
  };
  const bool red = testsupport::waitUntil(tileIsRed, 15000);
  screenshot(QStringLiteral("style-tile-wallpaper"));
  EXPECT_TRUE(red) << "the tile never showed its wallpaper";
  EXPECT_EQ(app.terminate(), 0);
}

TEST(EditorLooks, ADragUnderTheSceneBlurDrawsAShapeSavedWithTheCapture) {
  const QJsonObject blur{{"isEnabled", true}, {"mode", "radial"}, {"strength", 18},  {"falloff", 0.5},
                         {"focusX", 0.5},     {"focusY", 0.5},     {"focusSize", 0.3}, {"directionDegrees", 0},
                         {"edgeMode", "bleed"}};
  QJsonObject look = lookWith(QJsonObject{
      {"solid", QJsonObject{{"_0", QJsonObject{{"id", "mist"}, {"title", "Mist"}, {"red", 0.82}, {"green", 0.86},
                                               {"blue", 0.9}, {"alpha", 1}}}}}});
  look.insert("progressiveBlur", blur);
  writeStyle(look);
  const QString path = picture(QStringLiteral("blurred.png"), QColor(250, 250, 250));
  ASSERT_FALSE(path.isEmpty());

  GlimmoraProcess app({path});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(kAnnotationWindowTitle));
  windowComesToRest(kAnnotationWindowTitle, 300);
  waitForFocus(kAnnotationWindowTitle);
  const QRect editor = windowGeometry(visibleWindows(kAnnotationWindowTitle).first());
  // The rectangle tool ("R"), then a drag across the middle of the canvas.
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), visibleWindows(kAnnotationWindowTitle).first()});
  xdotool({QStringLiteral("key"), QStringLiteral("r")});
  const QPoint from(editor.x() + 300, editor.y() + 310), to(editor.x() + 460, editor.y() + 430);
  xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
  pause(300);
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int step = 1; step <= 12; ++step) {
    const QPoint at = from + (to - from) * step / 12;
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    pause(20);
  }
  screenshot(QStringLiteral("scene-blur-dragging"));
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  screenSettles(editor, 300);
  screenshot(QStringLiteral("scene-blur-drawn"));
  // "Done" saves the capture with its shape.
  xdotool({QStringLiteral("mousemove"), QString::number(editor.x() + 951), QString::number(editor.y() + 701)});
  pause(400);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  EXPECT_TRUE(testsupport::waitUntil(
      [] {
        for (const QJsonValue &value : e2e::historyRecords())
          if (value.toObject().value(QStringLiteral("hasEdits")).toBool()) return true;
        return false;
      },
      15000))
      << QJsonDocument(e2e::historyRecords()).toJson().toStdString();
  EXPECT_EQ(app.terminate(), 0);
}

TEST(EditorLooks, TheCustomColourWellOpensTheChooserAndShowsItsPick) {
  writeDefaults(QJsonDocument(QJsonObject{{"glimmora.welcomeDone", true}, {"poboEnabled", false}, {"poboSideTab", false}})
                    .toJson());
  const QString path = picture(QStringLiteral("colours.png"), QColor(40, 90, 200));
  ASSERT_FALSE(path.isEmpty());

  GlimmoraProcess app({path});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(kAnnotationWindowTitle));
  windowComesToRest(kAnnotationWindowTitle, 300);
  const QString window = visibleWindows(kAnnotationWindowTitle).first();
  const QRect editor = windowGeometry(window);
  // The rectangle tool ("R") shows its colour row at the inspector's top; the
  // custom well ends it.
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  xdotool({QStringLiteral("key"), QStringLiteral("r")});
  screenSettles(editor);
  const QPoint well = editor.topLeft() + QPoint(editor.width() - kWellFromRight, kWellFromTop);
  EXPECT_TRUE(visibleWindows(QStringLiteral("Colors")).isEmpty());
  screenshot(QStringLiteral("colour-well"));
  clickScreen(well);
  ASSERT_TRUE(waitForWindow(QStringLiteral("Colors"))) << "no chooser after a click at " << well.x() << "," << well.y();
  screenshot(QStringLiteral("colour-chooser-open"));
  // A basic colour of the chooser becomes the rectangle's custom colour, which the well shows.
  const QRect chooser = windowGeometry(visibleWindows(QStringLiteral("Colors")).first());
  const QPoint cell = chooser.topLeft() + kBasicColourCell;
  const QColor colour = screen().pixelColor(cell);
  clickScreen(cell);
  const auto wellShows = [&] {
    const QColor shown = screen().pixelColor(well);
    return std::abs(shown.red() - colour.red()) < 24 && std::abs(shown.green() - colour.green()) < 24 &&
           std::abs(shown.blue() - colour.blue()) < 24;
  };
  const bool picked = testsupport::waitUntil(wellShows, 5000);
  screenshot(QStringLiteral("colour-chooser-picked"));
  EXPECT_TRUE(picked) << "the well never showed " << qPrintable(colour.name()) << ", picked at " << cell.x() << ","
                      << cell.y() << " of a chooser at " << chooser.x() << "," << chooser.y();
  // The chooser goes with the application.
  EXPECT_EQ(app.terminate(), 0);
}
