#include "capture/BrowserPageProbe.h"

#include "support/TestEnvironment.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

struct OutputCase {
  const char *name;
  const char *output;
  std::optional<QString> windowTitle;
  std::optional<QString> expected;
};

const OutputCase kOutputs[] = {
    {"final_line_feed_is_trimmed", "Docs\nhttps://example.com/docs\n", QStringLiteral("Docs - Browser"),
     QStringLiteral("https://example.com/docs")},
    {"no_line_feed", "https://example.com", QStringLiteral("x"), std::nullopt},
    {"title_inside_window_title", "Inbox (3)\nhttp://mail.example.com", QStringLiteral("Mail: Inbox (3) — Browser"),
     QStringLiteral("http://mail.example.com")},
    {"title_not_in_window_title", "Other tab\nhttps://example.com", QStringLiteral("Docs - Browser"), std::nullopt},
    {"title_test_is_case_sensitive", "docs\nhttps://example.com", QStringLiteral("Docs - Browser"), std::nullopt},
    {"empty_title_skips_the_test", "\nhttps://example.com/a", QStringLiteral("Anything"), QStringLiteral("https://example.com/a")},
    {"no_window_title_skips_the_test", "Page\nhttps://example.com/b", std::nullopt, QStringLiteral("https://example.com/b")},
    {"file_scheme_rejected", "Page\nfile:///etc/passwd", std::nullopt, std::nullopt},
    {"ftp_scheme_rejected", "Page\nftp://example.com", std::nullopt, std::nullopt},
    {"upper_case_scheme_rejected", "Page\nHTTPS://example.com", std::nullopt, std::nullopt},
    {"not_a_url", "Page\nnot a url at all", std::nullopt, std::nullopt},
    {"address_kept_as_printed", "P\n  https://example.com/a%20b?q=1  ", std::nullopt, QStringLiteral("https://example.com/a%20b?q=1")},
    {"only_the_first_line_feed_splits", "P\nhttps://example.com\nextra", std::nullopt, std::nullopt},
};

class BrowserPageOutput : public testing::TestWithParam<OutputCase> {};

}  // namespace

TEST_P(BrowserPageOutput, ParsesAndChecksTheTitle) {
  EXPECT_EQ(BrowserPageProbe::pageURL(QString::fromUtf8(GetParam().output), GetParam().windowTitle), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserPageOutput, testing::ValuesIn(kOutputs),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BrowserPageProbe, OnlyTheBrowsersOfTheTableAreAsked) {
  EXPECT_EQ(BrowserPageProbe::tabTerms(QStringLiteral("Google-chrome")),
            (BrowserPageProbe::TabTerms{QStringLiteral("active tab"), QStringLiteral("title")}));
  EXPECT_FALSE(BrowserPageProbe::tabTerms(QStringLiteral("google-chrome")).has_value());
  EXPECT_FALSE(BrowserPageProbe::tabTerms(QStringLiteral("Gnome-terminal")).has_value());

  QObject context;
  int queries = 0;
  auto query = [&](const QString &, const BrowserPageProbe::TabTerms &, QObject *, BrowserPageProbe::Completion done) {
    ++queries;
    done(QStringLiteral("Docs\nhttps://example.com/docs"));
  };
  std::optional<std::optional<QString>> answer;
  CaptureSource terminal{QStringLiteral("Gnome-terminal"), QStringLiteral("Terminal"), QStringLiteral("Docs")};
  BrowserPageProbe::pageURL(terminal, &context, [&](const auto &value) { answer = value; }, query);
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::nullopt);
  EXPECT_EQ(queries, 0);

  answer.reset();
  CaptureSource chrome{QStringLiteral("Google-chrome"), QStringLiteral("Chrome"), QStringLiteral("Docs - Google Chrome")};
  BrowserPageProbe::pageURL(chrome, &context, [&](const auto &value) { answer = value; }, query);
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, QStringLiteral("https://example.com/docs"));
  EXPECT_EQ(queries, 1);
}

TEST(BrowserPageProbe, RunAnswersOutputOnlyForACleanExit) {
  QObject context;
  std::optional<std::optional<QString>> ok, failed, missing;
  BrowserPageProbe::run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf 'T\\nhttps://a.example'")}, &context,
                        [&](const auto &value) { ok = value; });
  BrowserPageProbe::run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; exit 3")}, &context,
                        [&](const auto &value) { failed = value; });
  BrowserPageProbe::run(QStringLiteral("/nonexistent/program"), {}, &context, [&](const auto &value) { missing = value; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return ok && failed && missing; }));
  EXPECT_EQ(*ok, QStringLiteral("T\nhttps://a.example"));
  EXPECT_EQ(*failed, std::nullopt);
  EXPECT_EQ(*missing, std::nullopt);
}

TEST(BrowserPageProbe, RunEndsAProgramThatDoesNotAnswerInTime) {
  QObject context;
  std::optional<std::optional<QString>> answer;
  int answers = 0;
  QElapsedTimer clock;
  clock.start();
  BrowserPageProbe::run(QStringLiteral("sleep"), {QStringLiteral("30")}, &context,
                        [&](const auto &value) {
                          answer = value;
                          ++answers;
                        },
                        200);
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 10000));
  EXPECT_EQ(*answer, std::nullopt);
  EXPECT_LT(clock.elapsed(), 10000);
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_EQ(answers, 1);
}

TEST(BrowserPageProbe, RunRefusesOutputThatIsNotUtf8) {
  QObject context;
  std::optional<std::optional<QString>> answer;
  BrowserPageProbe::run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf 'T\\n\\377\\376'")}, &context,
                        [&](const auto &value) { answer = value; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::nullopt);
}
