// The photo search of the background picker as a user meets it, against a
// photo service on this machine: the key found in the settings is used while
// no secret service can take it, the thumbnails arrive, and a photo whose
// transfer stops short is reported and never kept as a wallpaper.
#include "GlimmoraProcess.h"

#include "support/LocalHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace e2e;
using testsupport::LocalHttpServer;

namespace {

QByteArray encoded(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QImage plain(QSize size, QColor color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

bool requested(const LocalHttpServer &server, const QString &path) {
  for (const auto &request : server.requests())
    if (request.url.path() == path) return true;
  return false;
}

}  // namespace

TEST(PhotoSearch, ACutShortPhotoIsReportedAndNeverKept) {
  LocalHttpServer server;
  QJsonArray photos;
  const QList<QColor> tints{QColor("#2f6f8f"), QColor("#c8643c"), QColor("#5a8f3a")};
  for (int i = 0; i < 3; ++i) {
    const QString id = QStringLiteral("p%1").arg(i);
    server.answer("/small/" + id, {200, encoded(plain({120, 80}, tints[i]), "PNG"), {}});
    photos.append(QJsonObject{
        {"id", id}, {"width", 3840}, {"height", 2560}, {"color", QJsonValue::Null},
        {"urls", QJsonObject{{"raw", server.url("/raw/" + id).toString()}, {"small", server.url("/small/" + id).toString()}}},
        {"links", QJsonObject{{"download_location", server.url("/api/track").toString()}}},
        {"user", QJsonObject{{"name", QStringLiteral("Photographer %1").arg(i)}, {"links", QJsonObject{{"html", "https://example.com/p"}}}}}});
  }
  server.answer("/api/topics/wallpapers/photos", {200, QJsonDocument(photos).toJson(), {}});
  // Every picture's answer announces the whole picture and stops half way.
  for (int i = 0; i < 3; ++i) {
    const QByteArray whole = encoded(plain({640, 400}, tints[i]), "JPG");
    server.answer(QStringLiteral("/raw/p%1").arg(i),
                  {200, whole.left(whole.size() / 2), {{"Content-Length", QByteArray::number(whole.size())}}});
  }

  writeDefaults(QJsonDocument(QJsonObject{{"glimmora.welcomeDone", true},
                                          {"poboEnabled", false},
                                          {"poboSideTab", false},
                                          {"unsplashAPIBaseURL", server.url("/api").toString()},
                                          {"unsplashAccessKey", "old-key"}})
                    .toJson());
  const QString path = testsupport::sandboxHome() + QStringLiteral("/to-dress.png");
  ASSERT_TRUE(plain({400, 250}, QColor(192, 64, 32)).save(path));

  GlimmoraProcess app({path});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(kAnnotationWindowTitle));
  windowComesToRest(kAnnotationWindowTitle, 300);
  const QRect editor = windowGeometry(visibleWindows(kAnnotationWindowTitle).first());
  // The "Wallpaper" choice of the frame's fill shows the photo search.
  xdotool({QStringLiteral("mousemove"), QString::number(editor.x() + 1025), QString::number(editor.y() + 244)});
  pause(400);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});

  // No secret service runs here: the key of the settings never reached one, so it is used.
  const bool listed = testsupport::waitUntil([&] { return requested(server, "/small/p0") && requested(server, "/small/p2"); }, 15000);
  QStringList paths;
  for (const auto &request : server.requests()) paths << request.url.path();
  ASSERT_TRUE(listed) << paths.join(QLatin1Char(' ')).toStdString();
  const auto listing = std::find_if(server.requests().begin(), server.requests().end(), [](const auto &request) {
    return request.url.path() == QStringLiteral("/api/topics/wallpapers/photos");
  });
  ASSERT_NE(listing, server.requests().end());
  EXPECT_EQ(listing->headers.value("authorization"), QByteArray("Client-ID old-key"));
  screenSettles(editor, 300);
  screenshot(QStringLiteral("photo-search-results"));

  // The first photo's picture stops half way: no wallpaper is made of it.
  const auto fetchedAny = [&] {
    return std::any_of(server.requests().begin(), server.requests().end(),
                       [](const auto &request) { return request.url.path().startsWith(QStringLiteral("/raw/")); });
  };
  xdotool({QStringLiteral("mousemove"), QString::number(editor.x() + 830), QString::number(editor.y() + 475)});
  pause(400);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  const bool fetched = testsupport::waitUntil(fetchedAny, 10000);
  pause(1500);
  screenshot(QStringLiteral("photo-search-cut-short"));
  paths.clear();
  for (const auto &request : server.requests()) paths << request.url.toString();
  ASSERT_TRUE(fetched) << editor.x() << "," << editor.y() << " " << paths.join(QLatin1Char(' ')).toStdString();
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Wallpapers/Unsplash");
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << folder.toStdString();
  EXPECT_FALSE(requested(server, "/api/track")) << "the service is told of whole downloads only";
  EXPECT_TRUE(processRunning(app.pid())) << "the click that starts a download survives its grid being made anew";
}
