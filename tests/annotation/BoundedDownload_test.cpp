#include "annotation/BoundedDownload.h"

#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::LocalHttpServer;

class BoundedDownloadTest : public testing::Test {
protected:
  Result<BoundedDownload::Downloaded> fetch(const QUrl &url, qint64 maximum = 1 << 20) {
    std::optional<Result<BoundedDownload::Downloaded>> outcome;
    BoundedDownload::get(network, url, {maximum}, &context,
                         [&](Result<BoundedDownload::Downloaded> result) { outcome.emplace(std::move(result)); });
    EXPECT_FALSE(outcome.has_value()) << "the answer comes later";
    EXPECT_TRUE(testsupport::waitUntil([&] { return outcome.has_value(); }, 10000));
    return outcome ? std::move(*outcome) : Result<BoundedDownload::Downloaded>(Failure(QStringLiteral("timed out")));
  }

  LocalHttpServer server;
  QNetworkAccessManager network;
  QObject context;
};

TEST_F(BoundedDownloadTest, AWholeBodyArrivesInAFileAndAnErrorPageIsNotKept) {
  server.answer("/file", {200, "twelve bytes", {}});
  const auto whole = fetch(server.url("/file"));
  ASSERT_TRUE(whole) << whole.errorMessage().toStdString();
  EXPECT_EQ(whole->httpStatus, 200);
  ASSERT_TRUE(whole->file);
  EXPECT_EQ(whole->file->readAll(), QByteArray("twelve bytes"));
  EXPECT_EQ(server.requests().last().headers.value("accept-encoding"), QByteArray("identity"));

  server.answer("/missing", {404, "not here", {}});
  const auto missing = fetch(server.url("/missing"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->httpStatus, 404);
  EXPECT_FALSE(missing->file);
}

TEST_F(BoundedDownloadTest, OnlySecureOrLoopbackAddressesAreFollowed) {
  const struct {
    const char *name;
    QUrl url;
  } refused[] = {
      {"local file", QUrl("file:///etc/passwd")},
      {"plain http elsewhere", QUrl("http://example.com/pack.zip")},
      {"another scheme", QUrl("ftp://example.com/pack.zip")},
  };
  for (const auto &row : refused) {
    SCOPED_TRACE(row.name);
    const auto result = fetch(row.url);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind<BoundedDownload::Error>(), BoundedDownload::Error::refusedAddress);
  }
  // A redirect is checked as the first address is.
  server.answer("/moved", {302, {}, {{"Location", "http://example.com/elsewhere"}}});
  const auto redirected = fetch(server.url("/moved"));
  ASSERT_FALSE(redirected);
  EXPECT_EQ(redirected.error().kind<BoundedDownload::Error>(), BoundedDownload::Error::refusedAddress);
  EXPECT_TRUE(BoundedDownload::isAllowedAddress(QUrl("https://images.example.com/a.jpg")));
}

TEST_F(BoundedDownloadTest, LengthsAreHeldToTheLimitAndToWhatWasAnnounced) {
  const struct {
    const char *name;
    LocalHttpServer::Response response;
    BoundedDownload::Error error;
  } cases[] = {
      {"received beyond the limit", {200, QByteArray(5000, 'x'), {}}, BoundedDownload::Error::tooLarge},
      {"announced beyond the limit", {200, "small", {{"Content-Length", "999999999"}}}, BoundedDownload::Error::tooLarge},
      {"cut short", {200, QByteArray(100, 'x'), {{"Content-Length", "900"}}}, BoundedDownload::Error::truncated},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.name);
    server.answer("/file", row.response);
    const auto result = fetch(server.url("/file"), 1000);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind<BoundedDownload::Error>(), row.error) << result.errorMessage().toStdString();
  }
}

}  // namespace
