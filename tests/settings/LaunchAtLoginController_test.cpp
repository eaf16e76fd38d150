#include "settings/model/LaunchAtLoginController.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QString autostartFolder(const char *test) {
  return testsupport::sandboxHome() + QStringLiteral("/autostart-") + QString::fromLatin1(test);
}

struct EntryStatusRow {
  const char *name;
  const char *contents;  // nullptr: no file
  LaunchAtLoginStatus status;
};

const EntryStatusRow kEntryStatusRows[] = {
    {"NoEntry", nullptr, LaunchAtLoginStatus::disabled},
    {"Plain", "[Desktop Entry]\nType=Application\nExec=glimmora --autostart\n", LaunchAtLoginStatus::enabled},
    {"Hidden", "[Desktop Entry]\nExec=glimmora --autostart\nHidden=true\n", LaunchAtLoginStatus::disabled},
    {"HiddenFalse", "[Desktop Entry]\nExec=glimmora --autostart\nHidden=false\n", LaunchAtLoginStatus::enabled},
    {"SwitchedOffByTheDesktop", "[Desktop Entry]\nExec=glimmora\nX-GNOME-Autostart-enabled=false\n",
     LaunchAtLoginStatus::disabled},
    {"HiddenInAnotherGroup", "[Desktop Entry]\nExec=glimmora\n[Desktop Action x]\nHidden=true\n",
     LaunchAtLoginStatus::enabled},
};

class AutostartEntryStatus : public testing::TestWithParam<EntryStatusRow> {};

TEST_P(AutostartEntryStatus, IsReadBackFromTheFile) {
  const QString path = autostartFolder(GetParam().name) + QStringLiteral("/glimmora.desktop");
  if (GetParam().contents) testsupport::writeFile(path, GetParam().contents);
  EXPECT_EQ(LaunchAtLoginController::status(path), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Entries, AutostartEntryStatus, testing::ValuesIn(kEntryStatusRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LaunchAtLogin, TheEntryIsInTheUsersAutostartFolder) {
  EXPECT_EQ(LaunchAtLoginController::entryPath(),
            testsupport::sandboxHome() + QStringLiteral("/config/autostart/glimmora.desktop"));
}

TEST(LaunchAtLogin, EnablingWritesAnEntryThatStartsThisProgramForALoginAndDisablingRemovesIt) {
  const QString path = autostartFolder("toggle") + QStringLiteral("/glimmora.desktop");
  ASSERT_TRUE(LaunchAtLoginController::setEnabled(true, path, QStringLiteral("/opt/glimmora/bin/glimmora")).ok());
  const QString entry = QString::fromUtf8(testsupport::readFile(path));
  EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
  EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=/opt/glimmora/bin/glimmora --autostart\n")));
  EXPECT_TRUE(entry.contains(QStringLiteral("\nType=Application\n")));
  EXPECT_EQ(LaunchAtLoginController::status(path), LaunchAtLoginStatus::enabled);

  ASSERT_TRUE(LaunchAtLoginController::setEnabled(false, path, QString()).ok());
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(LaunchAtLoginController::setEnabled(false, path, QString()).ok());  // already off
}

TEST(LaunchAtLogin, AHiddenEntryIsReplacedWhenTurnedOn) {
  const QString path = autostartFolder("hidden") + QStringLiteral("/glimmora.desktop");
  testsupport::writeFile(path, "[Desktop Entry]\nExec=old\nHidden=true\n");
  ASSERT_TRUE(LaunchAtLoginController::setEnabled(true, path, QStringLiteral("/usr/bin/glimmora")).ok());
  EXPECT_EQ(LaunchAtLoginController::status(path), LaunchAtLoginStatus::enabled);
  EXPECT_FALSE(testsupport::readFile(path).contains("Hidden"));
}

struct ExecRow {
  const char *name;
  const char *program;
  const char *exec;  // nullptr: refused
};

const ExecRow kExecRows[] = {
    {"Bare", "/usr/bin/glimmora", "Exec=/usr/bin/glimmora --autostart"},
    {"Space", "/home/al/My Apps/glimmora", "Exec=\"/home/al/My Apps/glimmora\" --autostart"},
    // Inside quotes ", `, $ and \ are escaped, and each backslash is then doubled by the file format.
    {"QuoteAndDollar", "/opt/a\"b$c/glimmora", "Exec=\"/opt/a\\\\\"b\\\\$c/glimmora\" --autostart"},
    {"Backslash", "/opt/a\\b/glimmora", "Exec=\"/opt/a\\\\\\\\b/glimmora\" --autostart"},
    {"PercentIsNoFieldCode", "/opt/100%/glimmora", "Exec=/opt/100%%/glimmora --autostart"},
    {"LineBreakCannotAddKeys", "/opt/x\nHidden=true/glimmora", nullptr},
};

class AutostartExec : public testing::TestWithParam<ExecRow> {};

TEST_P(AutostartExec, QuotesTheProgramsPath) {
  const Result<QByteArray> contents = LaunchAtLoginController::entryContents(QString::fromUtf8(GetParam().program));
  if (!GetParam().exec) {
    EXPECT_FALSE(contents.ok());
    return;
  }
  ASSERT_TRUE(contents.ok());
  const QStringList lines = QString::fromUtf8(*contents).split(u'\n');
  EXPECT_TRUE(lines.contains(QString::fromUtf8(GetParam().exec))) << contents->toStdString();
  EXPECT_EQ(lines.filter(QStringLiteral("Exec=")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, AutostartExec, testing::ValuesIn(kExecRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LaunchAtLogin, AFailedWriteLeavesTheSwitchAtTheRealStatusWithTheErrorLine) {
  // A file where the folder should be: the entry cannot be written.
  const QString blocker = autostartFolder("blocked");
  testsupport::writeFile(blocker, "not a folder");
  const QString path = blocker + QStringLiteral("/glimmora.desktop");
  LaunchAtLoginSwitch launch([&](bool enabled) { return LaunchAtLoginController::setEnabled(enabled, path, QStringLiteral("/usr/bin/glimmora")); },
                             [&] { return LaunchAtLoginController::status(path); });
  QSignalSpy changes(&launch, &LaunchAtLoginSwitch::changed);
  launch.change(true);
  EXPECT_FALSE(launch.isOn());
  EXPECT_TRUE(launch.error().startsWith(QStringLiteral("I could not change that: "))) << launch.error().toStdString();
  EXPECT_GT(launch.error().size(), QStringLiteral("I could not change that: ").size());
  EXPECT_EQ(changes.count(), 1);

  // The next use clears the line before trying again.
  QFile::remove(blocker);
  launch.change(true);
  EXPECT_TRUE(launch.isOn());
  EXPECT_TRUE(launch.error().isEmpty());
}

TEST(LaunchAtLogin, ApprovalPendingShowsTheSwitchOff) {
  LaunchAtLoginSwitch launch([](bool) { return Result<void>::success(); },
                             [] { return LaunchAtLoginStatus::requiresApproval; });
  launch.change(true);
  EXPECT_FALSE(launch.isOn());
  EXPECT_TRUE(launch.error().isEmpty());
}

}  // namespace
