#include "platform/SingleInstance.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {


// Each test owns a name of its own so that tests may run side by side.
QString uniqueService() { return QStringLiteral("app.glimmora.Test.p%1").arg(::getpid()); }

// Calls the exported object from another process, as a second launch would.
int callFromOutside(const QString &service, const QStringList &arguments) {
  QProcess process;
  process.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                         QStringLiteral("--dest=") + service,
                                                         SingleInstance::kObjectPath} +
                                                 arguments);
  if (!testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000)) return -1;
  return process.exitCode();
}

}  // namespace

TEST(SingleInstance, FirstClaimOwnsTheServiceAndReceivesOpenFiles) {
  if (!testsupport::haveSessionBus()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
  SingleInstance instance(uniqueService());
  ASSERT_EQ(instance.claim(), SingleInstance::Role::Primary);
  QSignalSpy files(&instance, &SingleInstance::openFilesRequested);
  QSignalSpy reopen(&instance, &SingleInstance::reopenRequested);

  EXPECT_EQ(callFromOutside(uniqueService(), {QStringLiteral("app.glimmora.Application.OpenFiles"),
                                              QStringLiteral("array:string:/tmp/a.png,relative.png")}),
            0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return files.count() == 1; }));
  const auto urls = files.at(0).at(0).value<QList<QUrl>>();
  // A relative path cannot be resolved against the caller's folder: it is dropped.
  ASSERT_EQ(urls.size(), 1);
  EXPECT_EQ(urls.first(), QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")));

  EXPECT_EQ(callFromOutside(uniqueService(), {QStringLiteral("app.glimmora.Application.Reopen")}), 0);
  EXPECT_TRUE(testsupport::waitUntil([&] { return reopen.count() == 1; }));
}

TEST(SingleInstance, SecondClaimOnAnotherConnectionIsSecondary) {
  if (!testsupport::haveSessionBus()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
  SingleInstance first(uniqueService());
  ASSERT_EQ(first.claim(), SingleInstance::Role::Primary);

  // A second process: ask the bus directly whether it would get the name.
  QProcess process;
  process.start(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                 QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.RequestName"),
                 QStringLiteral("string:") + uniqueService(), QStringLiteral("uint32:4")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000));
  // 3 = DBUS_REQUEST_NAME_REPLY_EXISTS: the name stays with the first owner.
  EXPECT_TRUE(process.readAllStandardOutput().contains("uint32 3"));
}

// The name goes on the bus only when published: a caller that sees it can be
// answered. A process that lost the race for the name exports nothing.
TEST(SingleInstance, TheNameIsOwnedOnlyOncePublished) {
  if (!testsupport::haveSessionBus()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
  const QString service = uniqueService() + QStringLiteral(".late");
  auto *bus = QDBusConnection::sessionBus().interface();
  SingleInstance instance(service);
  ASSERT_EQ(instance.prepare(), SingleInstance::Role::Primary);
  ASSERT_NE(instance.busObject(), nullptr);
  EXPECT_FALSE(bus->isServiceRegistered(service).value());
  ASSERT_TRUE(instance.publish());
  EXPECT_TRUE(bus->isServiceRegistered(service).value());
  EXPECT_EQ(callFromOutside(service, {QStringLiteral("app.glimmora.Application.Reopen")}), 0);

  SingleInstance later(service);
  EXPECT_EQ(later.prepare(), SingleInstance::Role::Secondary);
  EXPECT_EQ(later.busObject(), nullptr);
}

TEST(SingleInstance, ForwardFailsCleanlyWhenNobodyListens) {
  if (!testsupport::haveSessionBus()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
  const Result<void> forwarded = SingleInstance::forward({}, uniqueService() + QStringLiteral(".absent"));
  EXPECT_FALSE(forwarded.ok());
  EXPECT_FALSE(forwarded.errorMessage().isEmpty());
}
