#include "platform/Appearance.h"

#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");

// A settings portal of our own on its own bus connection and thread, so that
// the reader's blocking calls are answered while the test thread waits.
class FakePortal final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
  FakePortal(quint32 colorScheme, quint32 reducedMotion, bool onlyOldRead)
      : m_colorScheme(colorScheme), m_reducedMotion(reducedMotion), m_onlyOldRead(onlyOldRead) {}

public Q_SLOTS:
  QDBusVariant ReadOne(const QString &group, const QString &key, const QDBusMessage &message) {
    if (m_onlyOldRead) {
      sendError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
      return {};
    }
    return value(group, key, message);
  }
  // The older method wraps the value in a second variant.
  QDBusVariant Read(const QString &group, const QString &key, const QDBusMessage &message) {
    const QDBusVariant inner = value(group, key, message);
    return QDBusVariant(QVariant::fromValue(inner));
  }

private:
  QDBusVariant value(const QString &group, const QString &key, const QDBusMessage &message) {
    if (group == kGroup && key == QLatin1String("color-scheme")) return QDBusVariant(m_colorScheme);
    if (group == kGroup && key == QLatin1String("reduced-motion")) return QDBusVariant(m_reducedMotion);
    sendError(message, QStringLiteral("org.freedesktop.portal.Error.NotFound"));
    return {};
  }
  void sendError(const QDBusMessage &message, const QString &name) {
    message.setDelayedReply(true);
    QDBusConnection(m_connectionName).send(message.createErrorReply(name, QStringLiteral("no")));
  }

public:
  QString m_connectionName;

private:
  quint32 m_colorScheme;
  quint32 m_reducedMotion;
  bool m_onlyOldRead;
};

class PortalHost {
public:
  PortalHost(quint32 colorScheme, quint32 reducedMotion, bool onlyOldRead = false)
      : m_service(QStringLiteral("app.glimmora.Test.Portal.p%1.n%2").arg(::getpid()).arg(++s_counter)),
        m_connectionName(QStringLiteral("fake-portal-") + m_service) {
    m_thread.start();
    m_portal = new FakePortal(colorScheme, reducedMotion, onlyOldRead);
    m_portal->m_connectionName = m_connectionName;
    m_portal->moveToThread(&m_thread);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    m_ok = bus.isConnected() && bus.registerObject(kPath, m_portal, QDBusConnection::ExportAllSlots) &&
           bus.registerService(m_service);
  }
  ~PortalHost() {
    QDBusConnection::disconnectFromBus(m_connectionName);
    QMetaObject::invokeMethod(m_portal, [p = m_portal] { delete p; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
  }
  [[nodiscard]] bool ok() const { return m_ok; }
  [[nodiscard]] QString service() const { return m_service; }

  void announce(const QString &key, quint32 value) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    signal << kGroup << key << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection(m_connectionName).send(signal);
  }

private:
  static inline int s_counter = 0;
  QString m_service;
  QString m_connectionName;
  QThread m_thread;
  FakePortal *m_portal = nullptr;
  bool m_ok = false;
};


}  // namespace

// Outside the anonymous namespace so that rows print by name.
struct SchemeCase {
  const char *name;
  quint32 colorScheme;
  quint32 reducedMotion;
  bool onlyOldRead;
  bool dark;
  bool reduced;
};

class PortalSettings : public testing::TestWithParam<SchemeCase> {};

TEST_P(PortalSettings, AreReadAtStart) {
  if (!testsupport::haveSessionBus()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
  const SchemeCase &row = GetParam();
  PortalHost portal(row.colorScheme, row.reducedMotion, row.onlyOldRead);
  ASSERT_TRUE(portal.ok());
  QGuiApplication::setPalette(QPalette(QColor(240, 240, 240)));
  Appearance appearance(portal.service(), nullptr);
  EXPECT_TRUE(appearance.hasPortal());
  EXPECT_EQ(appearance.isDark(), row.dark);
  EXPECT_EQ(appearance.reducesMotion(), row.reduced);
}

INSTANTIATE_TEST_SUITE_P(
    Appearance, PortalSettings,
    testing::Values(SchemeCase{"PrefersDark", 1, 0, false, true, false},
                    SchemeCase{"PrefersLight", 2, 1, false, false, true},
                    // No preference falls back to the (light) palette.
                    SchemeCase{"NoPreferenceUsesPalette", 0, 0, false, false, false},
                    SchemeCase{"OlderPortalWithDoubleVariant", 1, 1, true, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Appearance, FollowsPortalChangesAndSignalsOnlyRealChanges) {
  if (!testsupport::haveSessionBus()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
  PortalHost portal(2, 0);
  ASSERT_TRUE(portal.ok());
  Appearance appearance(portal.service(), nullptr);
  ASSERT_FALSE(appearance.isDark());
  QSignalSpy changed(&appearance, &Appearance::changed);

  portal.announce(QStringLiteral("color-scheme"), 1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return appearance.isDark(); }));
  EXPECT_EQ(changed.count(), 1);

  portal.announce(QStringLiteral("reduced-motion"), 1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return appearance.reducesMotion(); }));
  EXPECT_EQ(changed.count(), 2);

  // The same value again is no change.
  portal.announce(QStringLiteral("color-scheme"), 1);
  portal.announce(QStringLiteral("reduced-motion"), 0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !appearance.reducesMotion(); }));
  EXPECT_EQ(changed.count(), 3);
}

TEST(Appearance, WithoutPortalInfersDarkFromThePaletteAndKeepsFullMotion) {
  Appearance appearance(QStringLiteral("app.glimmora.Test.NoSuchPortal"), nullptr);
  EXPECT_FALSE(appearance.hasPortal());
  QSignalSpy changed(&appearance, &Appearance::changed);

  QGuiApplication::setPalette(QPalette(QColor(30, 30, 34)));
  EXPECT_TRUE(appearance.isDark());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(appearance.reducesMotion());

  QGuiApplication::setPalette(QPalette(QColor(245, 245, 245)));
  EXPECT_FALSE(appearance.isDark());
  EXPECT_EQ(changed.count(), 2);
}

TEST(Appearance, ForcedValuesWinUntilReleased) {
  Appearance appearance(QStringLiteral("app.glimmora.Test.NoSuchPortal"), nullptr);
  QGuiApplication::setPalette(QPalette(QColor(245, 245, 245)));
  QSignalSpy changed(&appearance, &Appearance::changed);

  appearance.forceDark(true);
  appearance.forceReducedMotion(true);
  EXPECT_TRUE(appearance.isDark());
  EXPECT_TRUE(appearance.reducesMotion());
  EXPECT_EQ(changed.count(), 2);

  // A palette change under a forced value changes nothing visible.
  QGuiApplication::setPalette(QPalette(QColor(20, 20, 20)));
  EXPECT_EQ(changed.count(), 2);

  appearance.forceDark(std::nullopt);
  EXPECT_TRUE(appearance.isDark());  // now the dark palette speaks
  appearance.forceReducedMotion(std::nullopt);
  EXPECT_FALSE(appearance.reducesMotion());
  EXPECT_EQ(changed.count(), 3);
  QGuiApplication::setPalette(QPalette(QColor(245, 245, 245)));
}

#include "Appearance_test.moc"
