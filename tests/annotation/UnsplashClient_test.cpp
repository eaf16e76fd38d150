#include "annotation/UnsplashClient.h"
#include "annotation/AnnotationNetwork.h"
#include "AnnotationTestImages.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "support/InMemoryKeychain.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

using annotationtest::jpegBytes;
using testsupport::LocalHttpServer;

// The downloads still lying in the private temporary folder.
QStringList leftDownloads() {
  return QDir(AppPaths::temporaryDirectory()).entryList({QStringLiteral("download-*")}, QDir::Files);
}

template <typename T>
T awaitUnsplash(const std::function<void(std::function<void(T)>)> &start) {
  std::optional<T> outcome;
  start([&](T value) { outcome.emplace(std::move(value)); });
  EXPECT_TRUE(testsupport::waitUntil([&] { return outcome.has_value(); }, 10000));
  if (outcome) return std::move(*outcome);
  if constexpr (std::is_constructible_v<T, Failure>)
    return T(Failure(QStringLiteral("timed out")));
  else
    return T{};
}

class UnsplashClientTest : public testing::Test {
protected:
  void SetUp() override {
    root = testsupport::sandboxHome() + "/unsplash-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(root);
    defaults = std::make_unique<UserDefaults>(root + "/defaults.json");
    defaults->setString(UnsplashClient::kAPIBaseKey, api.url("/api").toString());
    keychain.items.insert(UnsplashClient::kKeychainAccount, QStringLiteral(" user-key \n"));
    client = std::make_unique<UnsplashClient>(network, keychain, *defaults);
  }

  QJsonObject photoJson(const QString &id, const QString &name = QStringLiteral("Ana Lee")) {
    return {{"id", id},
            {"width", 6000},
            {"height", 4000},
            {"color", "#aabbcc"},
            {"alt_description", QJsonValue::Null},
            {"urls", QJsonObject{{"raw", images.url("/raw/" + id + "?ixid=abc").toString()},
                                 {"small", images.url("/small/" + id).toString()}}},
            {"links", QJsonObject{{"download_location", api.url("/api/photos/" + id + "/download").toString()}}},
            {"user", QJsonObject{{"name", name}, {"links", QJsonObject{{"html", "https://unsplash.com/@ana"}}}}}};
  }

  QJsonArray photoArray(int count) {
    QJsonArray array;
    for (int i = 0; i < count; ++i) array.append(photoJson(QStringLiteral("p%1").arg(i)));
    return array;
  }

  Result<UnsplashClient::Page> photos(const QString &query, int page) {
    return awaitUnsplash<Result<UnsplashClient::Page>>([&](auto done) { client->photos(query, page, done); });
  }

  Result<QString> download(const UnsplashPhoto &photo, const QString &folder) {
    return awaitUnsplash<Result<QString>>([&](auto done) { client->download(photo, folder, done); });
  }

  QString root;
  LocalHttpServer api;
  LocalHttpServer images;
  AnnotationNetwork network;
  testsupport::InMemoryKeychain keychain;
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<UnsplashClient> client;
};

TEST_F(UnsplashClientTest, SearchSendsTheKeyToTheApiAndPagesByTotal) {
  api.answer("/api/search/photos", {200, QJsonDocument(QJsonObject{{"results", photoArray(3)}, {"total_pages", 3}}).toJson(), {}});
  const auto second = photos(QStringLiteral("  misty lake \n"), 2);
  ASSERT_TRUE(second) << second.errorMessage().toStdString();
  EXPECT_EQ(second->photos.size(), 3);
  EXPECT_TRUE(second->hasMore);
  EXPECT_EQ(second->photos[0].color, QStringLiteral("#aabbcc"));
  EXPECT_FALSE(second->photos[0].altDescription);
  EXPECT_FALSE(photos("misty lake", 3)->hasMore);

  ASSERT_EQ(api.requests().size(), 2);
  const auto &request = api.requests()[0];
  EXPECT_EQ(request.headers.value("authorization"), QByteArray("Client-ID user-key"));
  EXPECT_EQ(request.headers.value("accept-version"), QByteArray("v1"));
  EXPECT_EQ(QUrlQuery(request.url).queryItems(QUrl::FullyDecoded),
            (QList<std::pair<QString, QString>>{
                {"page", "2"}, {"per_page", "12"}, {"orientation", "landscape"}, {"query", "misty lake"}}));
}

TEST_F(UnsplashClientTest, BlankQueryListsTheWallpaperTopic) {
  for (const int count : {11, 12}) {
    api.answer("/api/topics/wallpapers/photos", {200, QJsonDocument(photoArray(count)).toJson(), {}});
    const auto page = photos(QStringLiteral(" \t "), 1);
    ASSERT_TRUE(page) << page.errorMessage().toStdString();
    EXPECT_EQ(page->photos.size(), count);
    EXPECT_EQ(page->hasMore, count == 12);
  }
  EXPECT_FALSE(QUrlQuery(api.requests().last().url).hasQueryItem("query"));
}

TEST_F(UnsplashClientTest, StatusesBecomeTheirOwnErrors) {
  const struct {
    const char *name;
    LocalHttpServer::Response response;
    QString message;
  } cases[] = {
      {"401", {401, {}, {}}, "Unsplash didn't accept the Access Key."},
      {"429", {429, {}, {}}, "Unsplash's hourly limit is used up. Try again later."},
      {"403 at the limit", {403, {}, {{"X-Ratelimit-Remaining", "0"}}}, "Unsplash's hourly limit is used up. Try again later."},
      {"403 below the limit", {403, {}, {{"X-Ratelimit-Remaining", "7"}}}, "Unsplash returned an error (HTTP 403)."},
      {"403 without header", {403, {}, {}}, "Unsplash returned an error (HTTP 403)."},
      {"500", {500, {}, {}}, "Unsplash returned an error (HTTP 500)."},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.name);
    api.answer("/api/search/photos", row.response);
    const auto page = photos("cats", 1);
    ASSERT_FALSE(page);
    EXPECT_EQ(page.errorMessage(), row.message);
  }
}

TEST_F(UnsplashClientTest, KeySources) {
  // A blank keychain item counts as none; the configured key is next.
  keychain.items.insert(UnsplashClient::kKeychainAccount, "   ");
  defaults->setString(UnsplashClient::kConfiguredKeyKey, "configured");
  api.answer("/api/topics/wallpapers/photos", {200, "[]", {}});
  ASSERT_TRUE(photos("", 1));
  EXPECT_EQ(api.requests().last().headers.value("authorization"), QByteArray("Client-ID configured"));

  // Without any key nothing is sent.
  SetUp();
  keychain.items.clear();
  const qsizetype sent = api.requests().size();
  const auto missing = photos("", 1);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.errorMessage(), QStringLiteral("Add an Unsplash Access Key to search."));
  EXPECT_EQ(api.requests().size(), sent);
}

TEST_F(UnsplashClientTest, KeyLeftInTheSettingsMovesIntoTheKeychain) {
  keychain.items.clear();
  defaults->setString(UnsplashClient::kLegacyAccessKeyKey, " old-key ");
  api.answer("/api/topics/wallpapers/photos", {200, "[]", {}});
  ASSERT_TRUE(photos("", 1));
  EXPECT_EQ(api.requests().last().headers.value("authorization"), QByteArray("Client-ID old-key"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return !defaults->contains(UnsplashClient::kLegacyAccessKeyKey); }));
  EXPECT_EQ(keychain.items.value(UnsplashClient::kKeychainAccount), QStringLiteral("old-key"));
  defaults->waitUntilWritten();
  EXPECT_FALSE(testsupport::readFile(defaults->filePath()).contains("old-key"));
}

TEST_F(UnsplashClientTest, KeyInTheSettingsStaysWhenTheKeychainIsMissing) {
  keychain.items.clear();
  keychain.available = false;
  defaults->setString(UnsplashClient::kLegacyAccessKeyKey, "old-key");
  api.answer("/api/topics/wallpapers/photos", {200, "[]", {}});
  ASSERT_TRUE(photos("", 1));
  EXPECT_EQ(api.requests().last().headers.value("authorization"), QByteArray("Client-ID old-key"));
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(defaults->string(UnsplashClient::kLegacyAccessKeyKey), QStringLiteral("old-key"));
}

TEST_F(UnsplashClientTest, SavedKeyIsTrimmedAndInForce) {
  const auto saved = awaitUnsplash<Result<void>>([&](auto done) { client->saveAccessKey("  new-key\n", done); });
  ASSERT_TRUE(saved);
  EXPECT_EQ(keychain.items.value(UnsplashClient::kKeychainAccount), QStringLiteral("new-key"));
  EXPECT_FALSE(awaitUnsplash<Result<void>>([&](auto done) { client->saveAccessKey("   ", done); }));
  const auto key = awaitUnsplash<std::optional<QString>>([&](auto done) { client->accessKey(done); });
  EXPECT_EQ(key, QStringLiteral("new-key"));
  EXPECT_FALSE(testsupport::readFile(defaults->filePath()).contains("new-key"));
}

TEST_F(UnsplashClientTest, DownloadStoresTheImageOnceAndTellsTheService) {
  api.answer("/api/photos/p1/download", {200, "{}", {}});
  images.answer("/raw/p1", {200, jpegBytes(), {}});
  const auto photo = UnsplashPhoto::fromJson(photoJson("p1", "Ana/Lee:Moss"));
  ASSERT_TRUE(photo);
  const QString folder = root + "/Wallpapers/Unsplash";
  const auto first = download(*photo, folder);
  ASSERT_TRUE(first) << first.errorMessage().toStdString();
  EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("Photo by Ana Lee Moss (p1).jpg"));
  EXPECT_EQ(QFileInfo(*first).absolutePath(), folder);
  EXPECT_EQ(testsupport::readFile(*first), jpegBytes());

  ASSERT_EQ(images.requests().size(), 1);
  EXPECT_FALSE(images.requests()[0].headers.contains("authorization"));
  EXPECT_EQ(QUrlQuery(images.requests()[0].url).queryItems(),
            (QList<std::pair<QString, QString>>{{"ixid", "abc"}, {"w", "3840"}, {"fit", "max"}, {"q", "85"}, {"fm", "jpg"}}));
  ASSERT_EQ(api.requests().size(), 1);
  EXPECT_EQ(api.requests()[0].url.path(), QStringLiteral("/api/photos/p1/download"));
  EXPECT_EQ(api.requests()[0].headers.value("authorization"), QByteArray("Client-ID user-key"));

  EXPECT_EQ(download(*photo, folder).value(), first.value());
  EXPECT_EQ(images.requests().size(), 1);
  EXPECT_EQ(api.requests().size(), 1);
}

// A photo whose transfer stops short, claims more than the limit, or is no
// picture leaves nothing behind; one cut short earlier is fetched again.
TEST_F(UnsplashClientTest, OnlyAWholePictureIsKept) {
  const QByteArray whole = jpegBytes();
  const struct {
    const char *name;
    LocalHttpServer::Response response;
    QString message;
  } cases[] = {
      {"cut short", {200, whole.left(whole.size() / 2), {{"Content-Length", QByteArray::number(whole.size())}}}, "ended"},
      {"announced beyond the limit", {200, whole, {{"Content-Length", "900000000"}}}, "larger than"},
      {"no picture", {200, QByteArray(2000, 'x'), {}}, "damaged"},
  };
  const QString folder = root + "/Wallpapers/Unsplash";
  const auto photo = UnsplashPhoto::fromJson(photoJson("cut"));
  ASSERT_TRUE(photo);
  const QString destination = folder + "/" + photo->downloadFileName();
  for (const auto &row : cases) {
    SCOPED_TRACE(row.name);
    images.answer("/raw/cut", row.response);
    const auto failed = download(*photo, folder);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.errorMessage().contains(row.message)) << failed.errorMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_EQ(leftDownloads(), QStringList());
  }
  EXPECT_TRUE(api.requests().isEmpty()) << "the service is told of whole downloads only";

  // A file an older version left cut short is not reused.
  QDir().mkpath(folder);
  testsupport::writeFile(destination, whole.left(whole.size() - 40));
  images.answer("/raw/cut", {200, whole, {}});
  const qsizetype before = images.requests().size();
  const auto fetched = download(*photo, folder);
  ASSERT_TRUE(fetched) << fetched.errorMessage().toStdString();
  EXPECT_EQ(images.requests().size(), before + 1);
  EXPECT_EQ(testsupport::readFile(destination), whole);
}

TEST_F(UnsplashClientTest, AKeyThatReachedTheKeychainIsTheOnlyOne) {
  // Keys of the plain settings go once the keychain holds one, unused.
  defaults->setString(UnsplashClient::kLegacyAccessKeyKey, "old-key");
  defaults->setString(UnsplashClient::kConfiguredKeyKey, "configured-key");
  api.answer("/api/topics/wallpapers/photos", {200, "[]", {}});
  ASSERT_TRUE(photos("", 1));
  EXPECT_EQ(api.requests().last().headers.value("authorization"), QByteArray("Client-ID user-key"));
  EXPECT_FALSE(defaults->contains(UnsplashClient::kLegacyAccessKeyKey));
  EXPECT_FALSE(defaults->contains(UnsplashClient::kConfiguredKeyKey));
  defaults->waitUntilWritten();
  const QByteArray file = testsupport::readFile(defaults->filePath());
  EXPECT_FALSE(file.contains("old-key") || file.contains("configured-key"));

  // A key kept in the settings while no secret service ran leaves them once
  // a new key is saved, and is never used again, even if the service goes.
  SetUp();
  keychain.items.clear();
  keychain.available = false;
  defaults->setString(UnsplashClient::kLegacyAccessKeyKey, "old-key");
  EXPECT_EQ(awaitUnsplash<std::optional<QString>>([&](auto done) { client->accessKey(done); }), QStringLiteral("old-key"));
  keychain.available = true;
  ASSERT_TRUE(awaitUnsplash<Result<void>>([&](auto done) { client->saveAccessKey("new-key", done); }));
  EXPECT_FALSE(defaults->contains(UnsplashClient::kLegacyAccessKeyKey));
  keychain.available = false;
  ASSERT_TRUE(photos("", 1));
  EXPECT_EQ(api.requests().last().headers.value("authorization"), QByteArray("Client-ID new-key"));
}

TEST_F(UnsplashClientTest, KeyNeverReachesAnotherHost) {
  // The tracking address names another server: the download succeeds, that server hears nothing.
  LocalHttpServer elsewhere;
  QJsonObject json = photoJson("p2");
  json.insert("links", QJsonObject{{"download_location", elsewhere.url("/steal").toString()}});
  images.answer("/raw/p2", {200, jpegBytes(), {}});
  const auto photo = UnsplashPhoto::fromJson(json);
  ASSERT_TRUE(photo);
  ASSERT_TRUE(download(*photo, root + "/w"));
  EXPECT_TRUE(elsewhere.requests().isEmpty());
  for (const auto &request : images.requests()) EXPECT_FALSE(request.headers.contains("authorization"));

  // A failing tracking call does not fail the download either.
  images.answer("/raw/p3", {200, jpegBytes(), {}});
  api.answer("/api/photos/p3/download", {500, {}, {}});
  EXPECT_TRUE(download(*UnsplashPhoto::fromJson(photoJson("p3")), root + "/w"));
}

TEST_F(UnsplashClientTest, FailedImageDownloadLeavesNoFolder) {
  images.answer("/raw/p4", {404, {}, {}});
  const QString folder = root + "/never";
  const auto failed = download(*UnsplashPhoto::fromJson(photoJson("p4")), folder);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.errorMessage(), QStringLiteral("Unsplash returned an error (HTTP 404)."));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(api.requests().isEmpty());
}

TEST_F(UnsplashClientTest, UntrustedPhotosAreNotRead) {
  const struct {
    const char *name;
    std::function<void(QJsonObject &)> edit;
  } cases[] = {
      {"plain http image", [](QJsonObject &p) { p.insert("urls", QJsonObject{{"raw", "http://images.example.com/a"}, {"small", "https://x.example/s"}}); }},
      {"plain http profile", [](QJsonObject &p) {
         QJsonObject user = p.value("user").toObject();
         user.insert("links", QJsonObject{{"html", "http://unsplash.example/@ana"}});
         p.insert("user", user);
       }},
      {"identifier with a slash", [](QJsonObject &p) { p.insert("id", "../p"); }},
      {"file scheme", [](QJsonObject &p) { p.insert("urls", QJsonObject{{"raw", "file:///etc/passwd"}, {"small", "https://x.example/s"}}); }},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.name);
    QJsonObject json = photoJson("ok");
    row.edit(json);
    EXPECT_FALSE(UnsplashPhoto::fromJson(json));
  }
  EXPECT_TRUE(UnsplashPhoto::fromJson(photoJson("ok")));
}

TEST(UnsplashLinks, FileNamesAndReferralsKeepWhatTheyHad) {
  const struct {
    const char *name;
    QString user;
    QString expected;
  } cases[] = {
      {"separators", "Ana/Lee:Moss", "Photo by Ana Lee Moss (abc).jpg"},
      {"adjacent separators", "A\\/B", "Photo by A  B (abc).jpg"},
      {"empty name", "", "Photo by  (abc).jpg"},
  };
  for (const auto &row : cases) {
    UnsplashPhoto photo;
    photo.id = "abc";
    photo.userName = row.user;
    EXPECT_EQ(photo.downloadFileName(), row.expected) << row.name;
  }
  EXPECT_EQ(UnsplashClient::referral(QUrl("https://unsplash.com/@ana?lang=en")),
            QUrl("https://unsplash.com/@ana?lang=en&utm_source=glimmora&utm_medium=referral"));
}

}  // namespace
