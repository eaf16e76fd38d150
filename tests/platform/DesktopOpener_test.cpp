#include "platform/DesktopOpener.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A stand-in for the desktop's opener: a script that records its arguments
// and answers as the case says.
QString openerScript(const QString &name, const QByteArray &body) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/opener-") + name;
  testsupport::writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n" + body + "\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

std::optional<bool> openWith(const DesktopOpener &opener, const QUrl &url, QObject *context) {
  auto answer = std::make_shared<std::optional<bool>>();
  opener.open(url, context, [answer](bool opened) { *answer = opened; });
  testsupport::waitUntil([&] { return answer->has_value(); }, 5000);
  return *answer;
}

struct OpenerCase {
  const char *name;
  const char *body;
  bool opened;
};

class DesktopOpenerCases : public testing::TestWithParam<OpenerCase> {};

// The opener's exit status is the answer; one that stays running has handed
// the page to a program that stays.
TEST_P(DesktopOpenerCases, AnswersByTheOpenersOutcome) {
  QObject context;
  const DesktopOpener opener(openerScript(QString::fromLatin1(GetParam().name), GetParam().body), 300);
  EXPECT_EQ(openWith(opener, QUrl(QStringLiteral("https://example.org/privacy")), &context), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(Openers, DesktopOpenerCases,
                         testing::Values(OpenerCase{"opened", "exit 0", true},
                                         OpenerCase{"no_browser", "exit 3", false},
                                         OpenerCase{"action_failed", "exit 4", false},
                                         OpenerCase{"stays_running", "exec sleep 5", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DesktopOpener, AnOpenerThatCannotRunOpensNothing) {
  QObject context;
  const DesktopOpener opener(testsupport::sandboxHome() + QStringLiteral("/no-such-opener"), 300);
  EXPECT_EQ(openWith(opener, QUrl(QStringLiteral("https://example.org/")), &context), false);
}

// The address reaches the opener as one argument, a local file by its path,
// whatever it holds.
TEST(DesktopOpener, PassesTheAddressAsOneArgument) {
  QObject context;
  const QString script = openerScript(QStringLiteral("args"), "exit 0");
  const DesktopOpener opener(script, 300);
  ASSERT_EQ(openWith(opener, QUrl(QStringLiteral("https://example.org/a b;$(touch x)")), &context), true);
  EXPECT_EQ(testsupport::readFile(script + QStringLiteral(".args")),
            QByteArray("https://example.org/a%20b;$(touch%20x)\n"));
  const QString file = testsupport::sandboxHome() + QStringLiteral("/notes with space.txt");
  ASSERT_EQ(openWith(opener, QUrl::fromLocalFile(file), &context), true);
  EXPECT_EQ(testsupport::readFile(script + QStringLiteral(".args")), file.toUtf8() + '\n');
}

TEST(DesktopOpener, NothingIsToldOnceTheContextIsGone) {
  const DesktopOpener opener(openerScript(QStringLiteral("late"), "sleep 0.2; exit 4"), 5000);
  bool told = false;
  {
    QObject context;
    opener.open(QUrl(QStringLiteral("https://example.org/")), &context, [&told](bool) { told = true; });
  }
  testsupport::waitUntil([] { return false; }, 600);
  EXPECT_FALSE(told);
}

}  // namespace
