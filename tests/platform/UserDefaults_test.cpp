#include "platform/UserDefaults.h"

#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

QString freshPath() {
  static int counter = 0;
  return testsupport::sandboxHome() + QStringLiteral("/defaults-%1.json").arg(++counter);
}



}  // namespace

TEST(UserDefaults, ValuesKeepTheirTypeAcrossAReload) {
  const QString path = freshPath();
  {
    UserDefaults defaults(path);
    defaults.setBool(QStringLiteral("flag"), false);
    defaults.setDouble(QStringLiteral("quality"), 0.25);
    defaults.setString(QStringLiteral("name"), QStringLiteral("png"));
    defaults.setData(QStringLiteral("blob.v1"), QByteArray(R"({"a":[1,2]})"));
  }
  UserDefaults reloaded(path);
  ASSERT_TRUE(reloaded.object(QStringLiteral("flag")).has_value());
  EXPECT_TRUE(reloaded.object(QStringLiteral("flag"))->isBool());
  EXPECT_EQ(reloaded.storedBool(QStringLiteral("flag")), false);
  EXPECT_DOUBLE_EQ(reloaded.doubleValue(QStringLiteral("quality")), 0.25);
  EXPECT_EQ(reloaded.string(QStringLiteral("name")), QStringLiteral("png"));
  EXPECT_EQ(reloaded.data(QStringLiteral("blob.v1")), QByteArray(R"({"a":[1,2]})"));
  EXPECT_FALSE(reloaded.contains(QStringLiteral("missing")));
}

// A burst of changes (a slider drag) answers from memory at once and leaves
// the file with the last value, also when the store goes away right after;
// a reload first lets the store's own writes land.
TEST(UserDefaults, ABurstOfChangesEndsWithTheLastValueInTheFile) {
  const QString path = freshPath();
  {
    UserDefaults defaults(path);
    for (int i = 0; i <= 300; ++i) {
      defaults.setInteger(QStringLiteral("slider"), i);
      ASSERT_EQ(defaults.integerValue(QStringLiteral("slider")), i);
    }
  }
  EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("slider")).toInt(), 300);

  UserDefaults defaults(path);
  for (int i = 0; i <= 300; ++i) defaults.setInteger(QStringLiteral("slider"), 300 - i);
  defaults.reload();
  EXPECT_EQ(defaults.integerValue(QStringLiteral("slider")), 0);
  EXPECT_TRUE(defaults.lastWriteError().isEmpty());
}

TEST(UserDefaults, MissingAndStoredFalseAreDistinct) {
  UserDefaults defaults(freshPath());
  EXPECT_FALSE(defaults.contains(QStringLiteral("k")));
  EXPECT_FALSE(defaults.storedBool(QStringLiteral("k")).has_value());
  defaults.setBool(QStringLiteral("k"), false);
  EXPECT_TRUE(defaults.contains(QStringLiteral("k")));
  defaults.remove(QStringLiteral("k"));
  EXPECT_FALSE(defaults.contains(QStringLiteral("k")));
}

struct BoolCase {
  const char *name;
  QJsonValue stored;
  bool expected;
};

class UserDefaultsBoolReading : public testing::TestWithParam<BoolCase> {};

TEST_P(UserDefaultsBoolReading, FollowsTheConversionRules) {
  UserDefaults defaults(freshPath());
  defaults.set(QStringLiteral("k"), GetParam().stored);
  EXPECT_EQ(defaults.boolValue(QStringLiteral("k")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UserDefaultsBoolReading,
    testing::Values(BoolCase{"true", QJsonValue(true), true}, BoolCase{"false", QJsonValue(false), false},
                    BoolCase{"one", QJsonValue(1), true}, BoolCase{"zero", QJsonValue(0), false},
                    BoolCase{"half", QJsonValue(0.5), true}, BoolCase{"YES", QJsonValue(QStringLiteral("YES")), true},
                    BoolCase{"NO", QJsonValue(QStringLiteral("NO")), false},
                    BoolCase{"true_text", QJsonValue(QStringLiteral("true")), true},
                    BoolCase{"padded_yes", QJsonValue(QStringLiteral("  y")), true},
                    BoolCase{"leading_zeros", QJsonValue(QStringLiteral("007")), true},
                    BoolCase{"zero_text", QJsonValue(QStringLiteral("0")), false},
                    BoolCase{"empty_text", QJsonValue(QStringLiteral("")), false},
                    BoolCase{"array", QJsonValue(QJsonArray{1}), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UserDefaults, NumberReadingsFromOtherTypes) {
  UserDefaults defaults(freshPath());
  defaults.setString(QStringLiteral("s"), QStringLiteral(" 2.5e1xyz"));
  defaults.setBool(QStringLiteral("b"), true);
  defaults.setString(QStringLiteral("junk"), QStringLiteral("abc"));
  EXPECT_DOUBLE_EQ(defaults.doubleValue(QStringLiteral("s")), 25.0);
  EXPECT_DOUBLE_EQ(defaults.doubleValue(QStringLiteral("b")), 1.0);
  EXPECT_DOUBLE_EQ(defaults.doubleValue(QStringLiteral("junk")), 0.0);
  EXPECT_EQ(defaults.integerValue(QStringLiteral("s")), 25);
  EXPECT_EQ(defaults.string(QStringLiteral("b")), std::nullopt);
}

TEST(UserDefaults, RefusesNonFiniteNumbersAndKeepsTheOldValue) {
  UserDefaults defaults(freshPath());
  defaults.setDouble(QStringLiteral("x"), 3);
  EXPECT_FALSE(defaults.setDouble(QStringLiteral("x"), std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(defaults.set(QStringLiteral("x"), QJsonArray{1.0, std::numeric_limits<double>::infinity()}));
  EXPECT_DOUBLE_EQ(defaults.doubleValue(QStringLiteral("x")), 3);
  defaults.waitUntilWritten();
  EXPECT_FALSE(readFile(defaults.filePath()).contains("null"));
}

TEST(UserDefaults, SignalsEachChangedKeyOnce) {
  UserDefaults defaults(freshPath());
  QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
  defaults.setBool(QStringLiteral("a"), true);
  defaults.setBool(QStringLiteral("a"), true);  // unchanged: no signal
  defaults.setInteger(QStringLiteral("b"), 2);
  defaults.remove(QStringLiteral("a"));
  defaults.remove(QStringLiteral("never"));
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("a"));
  EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("b"));
  EXPECT_EQ(spy.at(2).at(0).toString(), QStringLiteral("a"));
}

TEST(UserDefaults, RegisteredDefaultsAnswerOnlyWhileNothingIsStored) {
  UserDefaults defaults(freshPath());
  defaults.registerDefaults(QJsonObject{{QStringLiteral("poboEnabled"), true}});
  EXPECT_TRUE(defaults.boolValue(QStringLiteral("poboEnabled")));
  defaults.setBool(QStringLiteral("poboEnabled"), false);
  EXPECT_FALSE(defaults.boolValue(QStringLiteral("poboEnabled")));
  defaults.remove(QStringLiteral("poboEnabled"));
  EXPECT_TRUE(defaults.boolValue(QStringLiteral("poboEnabled")));
  defaults.waitUntilWritten();
  EXPECT_FALSE(readFile(defaults.filePath()).contains("poboEnabled"));
}

TEST(UserDefaults, UnreadableFileIsMovedAsideNotOverwritten) {
  const QString path = freshPath();
  const QByteArray damaged("{\"playSounds\": tru");
  writeFile(path, damaged);
  UserDefaults defaults(path);
  EXPECT_FALSE(defaults.contains(QStringLiteral("playSounds")));
  defaults.setBool(QStringLiteral("fresh"), true);
  defaults.waitUntilWritten();
  EXPECT_EQ(readFile(path + QStringLiteral(".recovery")), damaged);
  EXPECT_TRUE(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("fresh")).toBool());
}

TEST(UserDefaults, ASettingsFileThatIsNoDocumentIsNeverReadButKept) {
  const QString linked = freshPath();
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linked));
  const QString pipe = freshPath();
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  for (const QString &path : {linked, pipe}) {
    QElapsedTimer clock;
    clock.start();
    UserDefaults defaults(path);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(defaults.contains(QStringLiteral("fresh")));
    defaults.setBool(QStringLiteral("fresh"), true);
    defaults.waitUntilWritten();
    EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) << "a settings file of its own";
    const QFileInfo kept(path + QStringLiteral(".recovery"));
    EXPECT_TRUE(kept.isSymLink() || (kept.exists() && !kept.isFile())) << "what stood there is kept as it was";
  }
}

TEST(UserDefaults, ANonObjectDocumentIsAlsoKeptAside) {
  const QString path = freshPath();
  writeFile(path, "[1, 2]");
  UserDefaults defaults(path);
  EXPECT_TRUE(QFile::exists(path + QStringLiteral(".recovery")));
}

TEST(UserDefaults, WritesLeaveNoTemporaryFilesBehind) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/atomic");
  QDir().mkpath(folder);
  UserDefaults defaults(folder + QStringLiteral("/defaults.json"));
  for (int i = 0; i < 20; ++i) defaults.setInteger(QStringLiteral("n"), i);
  defaults.waitUntilWritten();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("defaults.json")});
  EXPECT_EQ(UserDefaults(folder + QStringLiteral("/defaults.json")).integerValue(QStringLiteral("n")), 19);
}

// Every write on a full disk says it failed, and the file stays the last
// whole document; the values live on in memory and reach the file once it fits.
TEST(UserDefaults, WritesOnAFullDiskFailAndKeepTheLastWholeFile) {
  testsupport::FullDisk disk(testsupport::sandboxHome() + QStringLiteral("/full-config"));
  const QString path = disk.folder() + QStringLiteral("/defaults.json");
  UserDefaults defaults(path);
  defaults.setString(QStringLiteral("exportFormat"), QStringLiteral("png"));
  defaults.waitUntilWritten();
  const QByteArray whole = readFile(path);
  ASSERT_FALSE(whole.isEmpty());

  disk.fill();
  int failures = 0;
  for (int i = 0; i < 200; ++i) {
    defaults.setInteger(QStringLiteral("captureDelaySeconds"), i);
    // Changes made while a write waits go out with it: wait now and then to see each write fail.
    if (i % 50 != 49) continue;
    defaults.waitUntilWritten();
    if (!defaults.lastWriteError().isEmpty()) ++failures;
  }
  EXPECT_EQ(defaults.integerValue(QStringLiteral("captureDelaySeconds")), 199) << "memory holds what the disk could not";
  disk.release();
  EXPECT_EQ(failures, 4);
  EXPECT_EQ(readFile(path), whole);
  EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("defaults.json")});

  defaults.setBool(QStringLiteral("playSounds"), false);
  defaults.waitUntilWritten();
  EXPECT_TRUE(defaults.lastWriteError().isEmpty());
  const UserDefaults reread(path);
  EXPECT_EQ(reread.integerValue(QStringLiteral("captureDelaySeconds")), 199);
  EXPECT_EQ(reread.string(QStringLiteral("exportFormat")), QStringLiteral("png"));
}

TEST(UserDefaults, StandardStoreLivesInTheConfigFolder) {
  EXPECT_EQ(UserDefaults::standard().filePath(),
            testsupport::sandboxHome() + QStringLiteral("/config/Glimmora/defaults.json"));
}

// A link planted at the settings file is replaced by the first write; the
// file it pointed at outside is never written.
TEST(UserDefaults, ALinkPlantedAtTheFileLeavesItsTargetUntouched) {
  const QString target = testsupport::sandboxHome() + QStringLiteral("/elsewhere/precious.json");
  writeFile(target, R"({"flag": true})");
  const QString path = freshPath();
  ASSERT_TRUE(QFile::link(target, path));
  UserDefaults defaults(path);
  EXPECT_EQ(defaults.storedBool(QStringLiteral("flag")), true) << "read through the link";
  defaults.setBool(QStringLiteral("other"), true);
  defaults.waitUntilWritten();
  EXPECT_EQ(readFile(target), QByteArray(R"({"flag": true})"));
  EXPECT_FALSE(QFileInfo(path).isSymLink());
  EXPECT_EQ(UserDefaults(path).storedBool(QStringLiteral("other")), true);
}
