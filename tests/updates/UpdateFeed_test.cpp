#include "updates/UpdateFeed.h"

#include "updates/UpdateVersion.h"
#include "updates/UpdaterConfiguration.h"

#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// --- versions

struct VersionCase {
  const char *name;
  QString a;
  QString b;
  std::optional<int> order;
};

const VersionCase kVersionCases[] = {
    {"equal", QStringLiteral("1.2.3"), QStringLiteral("1.2.3"), 0},
    {"missing_parts_are_zero", QStringLiteral("1.2"), QStringLiteral("1.2.0"), 0},
    {"numeric_not_text", QStringLiteral("1.10"), QStringLiteral("1.9"), 1},
    {"older_major", QStringLiteral("0.9.9"), QStringLiteral("1.0"), -1},
    {"letters_invalid", QStringLiteral("1.2a"), QStringLiteral("1.2"), std::nullopt},
    {"empty_invalid", QString(), QStringLiteral("1"), std::nullopt},
    {"leading_dot_invalid", QStringLiteral(".1"), QStringLiteral("1"), std::nullopt},
    {"dash_invalid", QStringLiteral("1.2-1"), QStringLiteral("1.2"), std::nullopt},
};

class UpdateVersionCompare : public testing::TestWithParam<VersionCase> {};

TEST_P(UpdateVersionCompare, OrdersPartByPart) {
  const auto order = UpdateVersion::compare(GetParam().a, GetParam().b);
  ASSERT_EQ(order.has_value(), GetParam().order.has_value());
  if (order) {
    EXPECT_EQ(*order > 0 ? 1 : *order < 0 ? -1 : 0, *GetParam().order);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, UpdateVersionCompare, testing::ValuesIn(kVersionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UpdateVersion, UpstreamOfAPackageVersionDropsEpochAndRevision) {
  EXPECT_EQ(UpdateVersion::upstreamOf(QStringLiteral("2:1.4.0-3")), QStringLiteral("1.4.0"));
  EXPECT_EQ(UpdateVersion::upstreamOf(QStringLiteral("1.4.0")), QStringLiteral("1.4.0"));
}

// --- addresses

UpdaterConfiguration configuration() {
  UpdaterConfiguration c;
  c.feedUrl = QUrl(QStringLiteral("https://updates.example.org/feed.json"));
  c.runningVersion = QStringLiteral("1.0.0");
  c.architecture = QStringLiteral("amd64");
  return c;
}

struct AddressCase {
  const char *name;
  QString url;
  bool loopbackAllowed;
  bool accepted;
};

const AddressCase kAddressCases[] = {
    {"https_same_host", QStringLiteral("https://updates.example.org/a.deb"), false, true},
    {"https_host_in_other_case", QStringLiteral("https://UPDATES.example.org/a.deb"), false, true},
    {"http_same_host", QStringLiteral("http://updates.example.org/a.deb"), false, false},
    {"https_other_host", QStringLiteral("https://example.org/a.deb"), false, false},
    {"https_suffix_host", QStringLiteral("https://updates.example.org.evil.test/a.deb"), false, false},
    {"https_other_port", QStringLiteral("https://updates.example.org:8443/a.deb"), false, false},
    {"with_user_info", QStringLiteral("https://user@updates.example.org/a.deb"), false, false},
    {"file_url", QStringLiteral("file:///tmp/a.deb"), true, false},
    {"loopback_http_refused_by_default", QStringLiteral("http://127.0.0.1:8000/a.deb"), false, false},
    {"loopback_http_in_tests", QStringLiteral("http://127.0.0.1:8000/a.deb"), true, true},
    {"other_http_in_tests", QStringLiteral("http://10.0.0.1/a.deb"), true, false},
};

class UpdateAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(UpdateAddresses, OnlyHttpsOnTheFeedsHost) {
  UpdaterConfiguration c = configuration();
  c.allowsLoopbackHttp = GetParam().loopbackAllowed;
  EXPECT_EQ(c.accepts(QUrl(GetParam().url)), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Addresses, UpdateAddresses, testing::ValuesIn(kAddressCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UpdaterConfiguration, InstallsOnlyAPackagedCopyWithAKey) {
  UpdaterConfiguration c = configuration();
  c.publicKey = QByteArray(32, 'k');
  EXPECT_FALSE(c.canInstall());
  c.installation = UpdaterConfiguration::Installation::package;
  EXPECT_TRUE(c.canInstall());
  c.publicKey.clear();
  EXPECT_FALSE(c.canInstall());
}

// --- the feed

QJsonObject release(const QString &version, const QString &architecture = QStringLiteral("amd64")) {
  return QJsonObject{{QStringLiteral("version"), version},
                     {QStringLiteral("architecture"), architecture},
                     {QStringLiteral("url"), QStringLiteral("https://updates.example.org/glimmora_%1.deb").arg(version)},
                     {QStringLiteral("size"), 1234},
                     {QStringLiteral("signature"), QString::fromLatin1(QByteArray(64, 's').toBase64())},
                     {QStringLiteral("notes"), QStringLiteral("- better")}};
}

UpdateFeed::Choice choose(const QJsonArray &releases) {
  const QByteArray document = QJsonDocument(QJsonObject{{QStringLiteral("schemaVersion"), 1},
                                                        {QStringLiteral("releases"), releases}})
                                  .toJson();
  const Result<UpdateFeed> feed = UpdateFeed::fromJson(document);
  EXPECT_TRUE(feed.ok());
  return feed ? feed->choose(configuration()) : UpdateFeed::Choice{};
}

template <typename Change>
QJsonObject changed(QJsonObject object, Change change) {
  change(object);
  return object;
}

struct ChoiceCase {
  const char *name;
  QJsonArray releases;
  UpdateFeed::Choice::Kind kind;
  QString version;
};

const ChoiceCase kChoiceCases[] = {
    {"empty_feed", {}, UpdateFeed::Choice::Kind::none, {}},
    {"same_version", {release(QStringLiteral("1.0"))}, UpdateFeed::Choice::Kind::none, {}},
    {"older_version_refused", {release(QStringLiteral("0.9.5"))}, UpdateFeed::Choice::Kind::none, {}},
    {"newest_of_several", {release(QStringLiteral("1.1")), release(QStringLiteral("1.3")), release(QStringLiteral("1.2"))},
     UpdateFeed::Choice::Kind::newer, QStringLiteral("1.3")},
    {"architecture_all_fits", {release(QStringLiteral("1.1"), QStringLiteral("all"))}, UpdateFeed::Choice::Kind::newer,
     QStringLiteral("1.1")},
    {"only_other_architecture", {release(QStringLiteral("2.0"), QStringLiteral("arm64"))},
     UpdateFeed::Choice::Kind::unsupported, {}},
    {"newer_elsewhere_older_here", {release(QStringLiteral("2.0"), QStringLiteral("arm64")), release(QStringLiteral("1.5"))},
     UpdateFeed::Choice::Kind::newer, QStringLiteral("1.5")},
    {"unparsable_version_ignored", {release(QStringLiteral("2.0-beta"))}, UpdateFeed::Choice::Kind::none, {}},
    {"missing_signature",
     {changed(release(QStringLiteral("1.1")), [](QJsonObject &o) { o.remove(QStringLiteral("signature")); })},
     UpdateFeed::Choice::Kind::invalid, QStringLiteral("1.1")},
    {"short_signature",
     {changed(release(QStringLiteral("1.1")),
              [](QJsonObject &o) { o[QStringLiteral("signature")] = QString::fromLatin1(QByteArray(63, 's').toBase64()); })},
     UpdateFeed::Choice::Kind::invalid, QStringLiteral("1.1")},
    {"package_over_http",
     {changed(release(QStringLiteral("1.1")),
              [](QJsonObject &o) { o[QStringLiteral("url")] = QStringLiteral("http://updates.example.org/a.deb"); })},
     UpdateFeed::Choice::Kind::invalid, QStringLiteral("1.1")},
    {"package_on_other_host",
     {changed(release(QStringLiteral("1.1")),
              [](QJsonObject &o) { o[QStringLiteral("url")] = QStringLiteral("https://mirror.example.net/a.deb"); })},
     UpdateFeed::Choice::Kind::invalid, QStringLiteral("1.1")},
    {"no_size", {changed(release(QStringLiteral("1.1")), [](QJsonObject &o) { o.remove(QStringLiteral("size")); })},
     UpdateFeed::Choice::Kind::invalid, QStringLiteral("1.1")},
    {"size_beyond_bound",
     {changed(release(QStringLiteral("1.1")), [](QJsonObject &o) { o[QStringLiteral("size")] = 4.0e12; })},
     UpdateFeed::Choice::Kind::invalid, QStringLiteral("1.1")},
    {"newest_invalid_hides_older_valid",
     {release(QStringLiteral("1.1")),
      changed(release(QStringLiteral("1.2")), [](QJsonObject &o) { o.remove(QStringLiteral("signature")); })},
     UpdateFeed::Choice::Kind::invalid, QStringLiteral("1.2")},
};

class UpdateFeedChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(UpdateFeedChoice, OffersOnlyTheNewestCheckedRelease) {
  const UpdateFeed::Choice choice = choose(GetParam().releases);
  EXPECT_EQ(choice.kind, GetParam().kind) << choice.problem.toStdString();
  if (!GetParam().version.isEmpty()) {
    ASSERT_TRUE(choice.entry.has_value());
    EXPECT_EQ(choice.entry->version, GetParam().version);
  }
}

INSTANTIATE_TEST_SUITE_P(Feeds, UpdateFeedChoice, testing::ValuesIn(kChoiceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UpdateFeed, PagesAndNotesFromElsewhereAreDropped) {
  const UpdateFeed::Choice choice = choose({changed(release(QStringLiteral("1.1")), [](QJsonObject &o) {
    o[QStringLiteral("infoPage")] = QStringLiteral("https://phish.example.net/1.1");
    o[QStringLiteral("notesUrl")] = QStringLiteral("http://updates.example.org/notes.html");
  })});
  ASSERT_EQ(choice.kind, UpdateFeed::Choice::Kind::newer);
  EXPECT_FALSE(choice.entry->infoPage.has_value());
  EXPECT_FALSE(choice.entry->notesUrl.has_value());
  EXPECT_EQ(choice.entry->notes, QStringLiteral("- better"));
}

TEST(UpdateFeed, DocumentsWithoutAListOfReleasesAreRefused) {
  for (const QByteArray &document : {QByteArray("not json"), QByteArray("[1, 2]"), QByteArray("{\"releases\": 3}")})
    EXPECT_FALSE(UpdateFeed::fromJson(document).ok()) << document.constData();
  EXPECT_TRUE(UpdateFeed::fromJson("{\"releases\": [1, \"x\"]}").ok());
}

}  // namespace
