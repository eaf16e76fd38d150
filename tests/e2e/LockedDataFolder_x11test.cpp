// A launch whose data folder cannot be locked (something other than a file
// stands at the lock's name, or the file may not be opened) does not start on
// that folder: it says why on stderr and in an alert, and ends. It used to
// run unlocked beside the instance already using the folder.
#include "LoggedGlimmora.h"

#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace lockeddatafolder {

// The refusal's alert, titled "Glimmora can't start" (xdotool's patterns
// read an escaped apostrophe as an anchor: any character stands for it).
QString refusalAlert() {
  const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Glimmora can.t start$")});
  return out.section(QLatin1Char('\n'), 0, 0);
}

// The refusal's alert, read back and closed with its default button.
QString readAndDismissRefusal(const QString &name) {
  if (!testsupport::waitUntil([] { return !refusalAlert().isEmpty(); }, 15000)) return {};
  const QString alert = refusalAlert();
  screenSettles(windowGeometry(alert));
  screenshot(name);
  const QString text = readWindowText(alert, name + QStringLiteral("-alert"));
  pressInWindow(alert, QStringLiteral("Return"));
  return text;
}

// The environment of a launch in another session: no bus on which it could
// find the running instance and hand over to it.
QProcessEnvironment anotherSession() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + testsupport::sandboxHome() + QStringLiteral("/no-bus"));
  return environment;
}

struct Planted {
  const char *name;
  std::function<bool(const QString &lock)> plant;
  // What the reason says, on stderr and in the alert.
  const char *reason;
  const char *readReason;
};

bool makeImmutable(const QString &lock) {
  testsupport::writeFile(lock, "");
  int status = -1;
  run(QStringLiteral("chattr"), {QStringLiteral("+i"), lock}, &status);
  return status == 0;
}

}  // namespace lockeddatafolder

using namespace lockeddatafolder;

// Each of these stops root too, which the tests run as here.
TEST(LockedDataFolder, ASecondLaunchThatCannotLockTheFolderRefusesToStartAndSaysWhy) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false})");
  LoggedGlimmora first({QStringLiteral("--autostart")});
  ASSERT_TRUE(first.waitForService());
  const QString data = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora");
  const QString lock = data + QStringLiteral("/.instance.lock");
  ASSERT_TRUE(QFileInfo(lock).isFile());
  // The running instance keeps the lock of the file it opened, wherever it goes.
  ASSERT_TRUE(QFile::rename(lock, data + QStringLiteral("/.instance.lock.held")));
  const QString target = testsupport::sandboxHome() + QStringLiteral("/precious.txt");
  testsupport::writeFile(target, "precious");

  const Planted cases[] = {
      {"LinkToAFile", [&](const QString &at) { return QFile::link(target, at); }, "is a symbolic link", "symbolic link"},
      {"Folder", [](const QString &at) { return QDir().mkpath(at); }, "is a folder", "is a folder"},
      {"Pipe", [](const QString &at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; },
       "is not a regular file", "not a regular file"},
      // Not even root opens an immutable file for writing.
      {"ImmutableFile", makeImmutable, "cannot be opened: Operation not permitted", "Operation not permitted"},
  };
  for (const Planted &planted : cases) {
    SCOPED_TRACE(planted.name);
    if (!planted.plant(lock)) {
      if (QString::fromLatin1(planted.name) == QLatin1String("ImmutableFile")) {
        QFile::remove(lock);
        std::printf("The file system or the user cannot make a file immutable: that case is left out.\n");
        continue;
      }
      FAIL() << "could not plant it";
    }
    LoggedGlimmora second({QStringLiteral("--autostart")}, anotherSession());
    const QString shown = readAndDismissRefusal(QStringLiteral("locked-data-folder-") + QString::fromLatin1(planted.name));
    EXPECT_TRUE(shown.contains(QLatin1String(planted.readReason))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Quit any other Glimmora"))) << shown.toStdString();
    EXPECT_EQ(second.waitForExit(10000), 1) << "it ran on the folder unlocked: " << second.log().toStdString();
    const QString log = second.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Glimmora can't use its data folder %1.").arg(data))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("The lock file “%1” %2").arg(lock, QLatin1String(planted.reason)))) << log.toStdString();
    EXPECT_EQ(testsupport::readFile(target), QByteArray("precious"));
    run(QStringLiteral("chattr"), {QStringLiteral("-i"), lock});
    if (QFileInfo(lock).isDir() && !QFileInfo(lock).isSymLink())
      QDir(lock).removeRecursively();
    else
      QFile::remove(lock);
  }
  EXPECT_TRUE(first.running()) << "the running instance goes on";
  EXPECT_EQ(first.terminate(), 0);
}

// Mode 000 stops every user but root, which opens any file: the launch runs
// as an ordinary user ("nobody") when the test runs as root.
TEST(LockedDataFolder, AnUnreadableLockFileStopsAnOrdinaryUsersLaunch) {
  QTemporaryDir root(QStringLiteral("/tmp/glimmora-e2e-lock-XXXXXX"));
  ASSERT_TRUE(root.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
  const bool asRoot = ::geteuid() == 0;
  const uid_t user = asRoot ? 65534 : ::geteuid();
  const gid_t group = asRoot ? 65534 : ::getegid();
  const QString home = root.path() + QStringLiteral("/home");
  for (const char *folder : {"", "/config", "/data/Glimmora", "/cache", "/tmp", "/runtime"})
    ASSERT_TRUE(QDir().mkpath(home + QLatin1String(folder)));
  const QString lock = home + QStringLiteral("/data/Glimmora/.instance.lock");
  testsupport::writeFile(lock, "");
  int chowned = -1;
  run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(user).arg(group), home}, &chowned);
  ASSERT_EQ(chowned, 0);
  ASSERT_EQ(::chmod(QFile::encodeName(home + QStringLiteral("/runtime")).constData(), 0700), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0000), 0);

  QProcessEnvironment environment = anotherSession();
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
  environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
  QStringList arguments{QStringLiteral("--autostart")};
  QString program = QStringLiteral(GLIMMORA_BINARY);
  if (asRoot) {
    arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                            program} +
                arguments;
    program = QStringLiteral("setpriv");
  }
  LoggedGlimmora launch(arguments, environment, program);
  const QString shown = readAndDismissRefusal(QStringLiteral("locked-data-folder-mode-000"));
  EXPECT_TRUE(shown.contains(QStringLiteral("Permission denied"))) << shown.toStdString();
  EXPECT_EQ(launch.waitForExit(10000), 1) << launch.log().toStdString();
  EXPECT_TRUE(launch.log().contains(QStringLiteral("The lock file “%1” cannot be opened: Permission denied").arg(lock)))
      << launch.log().toStdString();
}
