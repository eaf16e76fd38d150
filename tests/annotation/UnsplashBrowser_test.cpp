#include "annotation/UnsplashBrowser.h"
#include "annotation/AnnotationNetwork.h"
#include "AnnotationTestImages.h"
#include "platform/UserDefaults.h"
#include "support/InMemoryKeychain.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::LocalHttpServer;

class UnsplashBrowserTest : public testing::Test {
protected:
  void SetUp() override {
    root = testsupport::sandboxHome() + "/browser-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(root);
    defaults = std::make_unique<UserDefaults>(root + "/defaults.json");
    defaults->setString(UnsplashClient::kAPIBaseKey, api.url("/api").toString());
    keychain.items.insert(UnsplashClient::kKeychainAccount, "key");
    client = std::make_unique<UnsplashClient>(network, keychain, *defaults);
    browser = std::make_unique<UnsplashBrowser>(*client, root + "/Wallpapers/Unsplash");
    // Search pages: ids "<word>-<page>-<i>", except those listed in `repeats`.
    api.answer("/api/search/photos", [this](const LocalHttpServer::Request &request) {
      const QUrlQuery query(request.url);
      const QString word = query.queryItemValue("query");
      const int page = query.queryItemValue("page").toInt();
      if (word == "refused") return LocalHttpServer::Response{401, {}, {}};
      if (word == "broken") return LocalHttpServer::Response{500, {}, {}};
      QJsonArray results;
      for (const QString &id : repeats.value(page)) results.append(photo(id));
      for (int i = 0; i < 2; ++i) results.append(photo(QStringLiteral("%1-%2-%3").arg(word).arg(page).arg(i)));
      return LocalHttpServer::Response{
          200, QJsonDocument(QJsonObject{{"results", results}, {"total_pages", 5}}).toJson(), {}};
    });
    api.answer("/api/topics/wallpapers/photos",
               {200, QJsonDocument(QJsonArray{photo("topic-1"), photo("topic-2")}).toJson(), {}});
  }

  QJsonObject photo(const QString &id) {
    return {{"id", id},
            {"width", 10},
            {"height", 10},
            {"urls", QJsonObject{{"raw", api.url("/raw/" + id).toString()}, {"small", api.url("/s").toString()}}},
            {"links", QJsonObject{{"download_location", api.url("/api/track").toString()}}},
            {"user", QJsonObject{{"name", "N"}, {"links", QJsonObject{{"html", "https://example.com/n"}}}}}};
  }

  QStringList ids() const {
    QStringList list;
    for (const auto &p : browser->photos()) list.append(p.id);
    return list;
  }

  void settle() {
    testsupport::waitUntil([] { return false; }, 50);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !browser->isLoading(); }, 10000));
    testsupport::waitUntil([] { return false; }, 50);
  }

  QList<QUrl> searchRequests() const {
    QList<QUrl> urls;
    for (const auto &request : api.requests())
      if (request.url.path().startsWith("/api/search") || request.url.path().startsWith("/api/topics")) urls.append(request.url);
    return urls;
  }

  QString root;
  LocalHttpServer api;
  AnnotationNetwork network;
  testsupport::InMemoryKeychain keychain;
  QMap<int, QStringList> repeats;
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<UnsplashClient> client;
  std::unique_ptr<UnsplashBrowser> browser;
};

TEST_F(UnsplashBrowserTest, SubmitSearchesTheTrimmedQueryOnce) {
  browser->setQuery("  fog \n");
  browser->submit();
  settle();
  EXPECT_EQ(browser->loadedQuery(), QStringLiteral("fog"));
  EXPECT_EQ(browser->query(), QStringLiteral("  fog \n"));
  EXPECT_EQ(ids(), (QStringList{"fog-1-0", "fog-1-1"}));
  EXPECT_TRUE(browser->hasMore());
  browser->submit();
  settle();
  EXPECT_EQ(searchRequests().size(), 1);

  // A blank query after a word lists the topic from its first page.
  browser->setQuery(" ");
  browser->submit();
  settle();
  EXPECT_EQ(ids(), (QStringList{"topic-1", "topic-2"}));
  EXPECT_EQ(searchRequests().last().path(), QStringLiteral("/api/topics/wallpapers/photos"));
  EXPECT_EQ(QUrlQuery(searchRequests().last()).queryItemValue("page"), QStringLiteral("1"));
}

TEST_F(UnsplashBrowserTest, PagesAppendOnlyNewPhotos) {
  browser->setQuery("sea");
  browser->submit();
  settle();
  repeats[2] = {"sea-1-0", "sea-1-1"};
  browser->load();
  settle();
  EXPECT_EQ(ids(), (QStringList{"sea-1-0", "sea-1-1", "sea-2-0", "sea-2-1"}));
  EXPECT_EQ(browser->page(), 2);
}

TEST_F(UnsplashBrowserTest, NewerSearchDropsTheOlderAnswer) {
  browser->setQuery("old");
  browser->submit();
  testsupport::waitUntil([&] { return browser->isLoading(); });
  browser->setQuery("new");
  browser->submit();
  settle();
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_EQ(ids(), (QStringList{"new-1-0", "new-1-1"}));
}

TEST_F(UnsplashBrowserTest, FailuresKeepTheListAndAllowARetry) {
  browser->setQuery("broken");
  browser->submit();
  settle();
  EXPECT_EQ(browser->errorMessage(), QStringLiteral("Unsplash returned an error (HTTP 500)."));
  EXPECT_EQ(browser->page(), 0);
  browser->submit();
  settle();
  EXPECT_EQ(searchRequests().size(), 2);

  // A refused key forgets the search, so the next appearance searches again.
  browser->setQuery("refused");
  browser->submit();
  settle();
  EXPECT_EQ(browser->errorMessage(), QStringLiteral("Unsplash didn't accept the Access Key."));
  EXPECT_FALSE(browser->loadedQuery());
  browser->loadIfNeeded();
  settle();
  EXPECT_EQ(searchRequests().size(), 4);
}

TEST_F(UnsplashBrowserTest, SavingAKeySearchesWithIt) {
  keychain.items.clear();
  client = std::make_unique<UnsplashClient>(network, keychain, *defaults);
  browser = std::make_unique<UnsplashBrowser>(*client, root + "/Wallpapers/Unsplash");
  browser->loadIfNeeded();
  ASSERT_TRUE(testsupport::waitUntil([&] { return browser->hasKey().has_value(); }));
  EXPECT_FALSE(*browser->hasKey());
  browser->saveKey("   ");
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(browser->keyRevision(), 0);
  EXPECT_TRUE(searchRequests().isEmpty());

  browser->saveKey("  fresh \n");
  ASSERT_TRUE(testsupport::waitUntil([&] { return browser->photos().size() == 2; }));
  EXPECT_EQ(browser->keyRevision(), 1);
  EXPECT_EQ(keychain.items.value(UnsplashClient::kKeychainAccount), QStringLiteral("fresh"));
  EXPECT_EQ(api.requests().last().headers.value("authorization"), QByteArray("Client-ID fresh"));
}

TEST_F(UnsplashBrowserTest, OneDownloadAtATime) {
  api.answer("/raw/a", {200, annotationtest::jpegBytes(), {}});
  api.answer("/api/track", {200, "{}", {}});
  const auto photo = UnsplashPhoto::fromJson(this->photo("a"));
  ASSERT_TRUE(photo);
  std::optional<std::optional<QString>> first;
  std::optional<std::optional<QString>> second;
  browser->download(*photo, [&](std::optional<QString> file) { first = file; });
  browser->download(*photo, [&](std::optional<QString> file) { second = file; });
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->has_value());
  EXPECT_EQ(browser->downloadingID(), QStringLiteral("a"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return first.has_value(); }));
  ASSERT_TRUE(first->has_value());
  EXPECT_TRUE(first->value().startsWith(root + "/Wallpapers/Unsplash/"));
  EXPECT_FALSE(browser->downloadingID());
}

}  // namespace
