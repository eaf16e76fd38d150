#include "annotation/UnsplashBrowser.h"
#include "annotation/AnnotationNetwork.h"
#include "annotation/widgets/UnsplashBackgroundSection.h"
#include "platform/UserDefaults.h"
#include "support/InMemoryKeychain.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/InspectorTile.h"

namespace {

using testsupport::LocalHttpServer;

QByteArray sectionThumbnail(QColor color) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST(UnsplashSection, KeyFormThenSearchResults) {
  const QString root = testsupport::sandboxHome() + "/section-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDir().mkpath(root);
  LocalHttpServer api;
  UserDefaults defaults(root + "/defaults.json");
  defaults.setString(UnsplashClient::kAPIBaseKey, api.url("/api").toString());
  QJsonArray photos;
  const QList<QColor> tints{QColor("#2f6f8f"), QColor("#c8643c"), QColor("#5a8f3a"), QColor("#8f3a7a")};
  for (int i = 0; i < 4; ++i) {
    const QString id = QStringLiteral("p%1").arg(i);
    api.answer("/small/" + id, {200, sectionThumbnail(tints[i]), {{"Content-Type", "image/png"}}});
    photos.append(QJsonObject{
        {"id", id}, {"width", 10}, {"height", 10}, {"color", i == 3 ? QJsonValue("#0A1B2C") : QJsonValue::Null},
        {"urls", QJsonObject{{"raw", api.url("/raw/" + id).toString()}, {"small", api.url("/small/" + id).toString()}}},
        {"links", QJsonObject{{"download_location", api.url("/api/track").toString()}}},
        {"user", QJsonObject{{"name", QStringLiteral("Photographer with a long name %1").arg(i)},
                             {"links", QJsonObject{{"html", "https://example.com/p"}}}}}});
  }
  api.answer("/api/topics/wallpapers/photos", {200, QJsonDocument(photos).toJson(), {}});

  AnnotationNetwork network;
  testsupport::InMemoryKeychain keychain;
  UnsplashClient client(network, keychain, defaults);
  UnsplashBrowser browser(client, root + "/Wallpapers/Unsplash");
  QWidget window;
  window.setWindowTitle("Unsplash section");
  window.resize(300, 420);
  auto *section = new UnsplashBackgroundSection(browser, QUrl::fromLocalFile(root + "/Wallpapers/Unsplash/Photo by X (p1).jpg"),
                                                [](const QString &) {}, &window);
  section->setGeometry(12, 12, 276, 396);
  window.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return browser.hasKey().has_value(); }));

  auto *keyField = section->findChild<QLineEdit *>();
  QPushButton *save = nullptr;
  for (auto *button : section->findChildren<QPushButton *>())
    if (button->text() == "Save") save = button;
  ASSERT_TRUE(keyField && save);
  EXPECT_TRUE(keyField->isVisible());
  window.grab().save(testsupport::outputDir("annotation") + "/unsplash-section-key-form.png");
  keyField->setText("   ");
  EXPECT_FALSE(save->isEnabled());

  keyField->setText(" the-key ");
  EXPECT_TRUE(save->isEnabled());
  save->click();
  ASSERT_TRUE(testsupport::waitUntil([&] { return section->findChildren<InspectorTile *>().size() == 4; }));
  EXPECT_FALSE(keyField->isVisible());
  const auto tiles = section->findChildren<InspectorTile *>();
  int selected = 0;
  for (auto *tile : tiles) selected += tile->isSelected() ? 1 : 0;
  EXPECT_EQ(selected, 1);
  // The pictures come in decoded, each of its photo.
  ASSERT_TRUE(testsupport::waitUntil([&] {
    int decoded = 0;
    for (const QImage &image : section->thumbnails()) decoded += image.isNull() ? 0 : 1;
    return decoded == 4;
  }));
  EXPECT_EQ(section->thumbnails().value("p2").size(), QSize(64, 48));
  EXPECT_EQ(section->thumbnails().value("p2").pixelColor(10, 10), tints[2]);
  window.grab().save(testsupport::outputDir("annotation") + "/unsplash-section-results.png");

  // A click starts that photo's download, although the grid it sits in is
  // made anew as the download starts.
  InspectorTile *second = nullptr;
  for (auto *tile : tiles)
    if (tile->toolTip().contains(QStringLiteral("name 1 "))) second = tile;
  ASSERT_NE(second, nullptr);
  api.answer("/raw/p1", {200, sectionThumbnail(tints[1]), {}});
  QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return std::any_of(api.requests().begin(), api.requests().end(),
                       [](const auto &request) { return request.url.path().startsWith(QStringLiteral("/raw/")); });
  }));
  const auto raw = std::find_if(api.requests().begin(), api.requests().end(),
                                [](const auto &request) { return request.url.path().startsWith(QStringLiteral("/raw/")); });
  EXPECT_EQ(raw->url.path(), QStringLiteral("/raw/p1"));
}

TEST(UnsplashSection, ThumbnailsAreDecodedSmallAndWithinTheirMemory) {
  QImage large(2000, 1000, QImage::Format_RGB32);
  large.fill(QColor("#2f6f8f"));
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "JPG");
  }
  QBuffer file(&bytes);
  file.open(QIODevice::ReadOnly);
  EXPECT_EQ(UnsplashBackgroundSection::decodedThumbnail(file).size(), QSize(480, 240));

  // A bitmap whose header claims 6000 × 6000 would take 144 MB to decode.
  QByteArray claim(54, '\0');
  const auto put = [&claim](int at, quint32 value, int width) {
    for (int i = 0; i < width; ++i) claim[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  claim[0] = 'B';
  claim[1] = 'M';
  put(2, 54 + 6000 * 6000 * 3, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 6000, 4);
  put(22, 6000, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  claim.append(QByteArray(4096, '\x7f'));
  QBuffer huge(&claim);
  huge.open(QIODevice::ReadOnly);
  EXPECT_TRUE(UnsplashBackgroundSection::decodedThumbnail(huge).isNull());
}

TEST(UnsplashSection, SelectionFollowsTheDownloadFolderAndId) {
  UnsplashPhoto photo;
  photo.id = "abc";
  const QString folder = "/data/Wallpapers/Unsplash";
  const struct {
    const char *name;
    std::optional<QUrl> selected;
    bool expected;
  } cases[] = {
      {"nothing chosen", std::nullopt, false},
      {"its file", QUrl::fromLocalFile(folder + "/Photo by A (abc).jpg"), true},
      {"written with dots", QUrl::fromLocalFile(folder + "/../Unsplash/./Photo by A (abc).jpg"), true},
      {"another photo", QUrl::fromLocalFile(folder + "/Photo by A (xabc).jpg"), false},
      {"outside the folder", QUrl::fromLocalFile("/data/Photo by A (abc).jpg"), false},
  };
  for (const auto &row : cases)
    EXPECT_EQ(UnsplashBackgroundSection::isSelected(photo, row.selected, folder), row.expected) << row.name;
}

TEST(UnsplashSection, PlaceholderTakesThePhotosColour) {
  const QColor primary(Qt::black);
  EXPECT_EQ(UnsplashBackgroundSection::placeholderColor(QString("#0A1B2C"), primary), QColor(10, 27, 44));
  for (const std::optional<QString> &other : {std::optional<QString>(), std::optional<QString>("#abc"),
                                              std::optional<QString>("#GGGGGG")}) {
    const QColor faint = UnsplashBackgroundSection::placeholderColor(other, primary);
    EXPECT_NEAR(faint.alphaF(), 0.08, 0.01);
  }
}

}  // namespace
