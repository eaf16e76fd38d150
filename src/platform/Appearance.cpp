#include "Appearance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kReducedMotion = QStringLiteral("reduced-motion");
constexpr int kPortalTimeoutMs = 1000;

constexpr quint32 kPrefersDark = 1;
constexpr quint32 kPrefersLight = 2;

// Settings values arrive wrapped in one variant (ReadOne, SettingChanged) or
// two (the older Read); unwrap until a plain value remains.
QVariant unwrap(QVariant value) {
  while (value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  return value;
}

std::optional<quint32> readUint(const QVariant &raw) {
  const QVariant value = unwrap(raw);
  bool ok = false;
  const quint32 number = value.toUInt(&ok);
  if (!ok) return std::nullopt;
  return number;
}

// One portal setting, through ReadOne (portal version 2) or else Read.
std::optional<QVariant> readSetting(const QString &service, const QString &key) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  for (const QString &method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPortalPath, kSettingsInterface, method);
    call << kAppearanceGroup << key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
      return reply.arguments().constFirst();
    // A portal that knows the method but not the key has nothing more to say.
    if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Receives the portal's SettingChanged signal; QtDBus delivers signals to slots only.
class Appearance::PortalListener final : public QObject {
  Q_OBJECT
public:
  explicit PortalListener(Appearance &owner) : QObject(&owner), m_owner(owner) {}

public Q_SLOTS:
  void settingChanged(const QString &group, const QString &key, const QDBusVariant &value) {
    m_owner.portalSettingChanged(group, key, value.variant());
  }

private:
  Appearance &m_owner;
};

Appearance &Appearance::shared() {
  static Appearance *instance = new Appearance(QCoreApplication::instance());
  return *instance;
}

Appearance::Appearance(QObject *parent) : Appearance(kPortalService, parent) {}

Appearance::Appearance(QString portalService, QObject *parent)
    : QObject(parent), m_portalService(std::move(portalService)) {
  m_paletteDark = paletteLooksDark();
  if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
  readPortal();
}

Appearance::~Appearance() = default;

void Appearance::readPortal() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return;
  // Only a running portal is asked: starting one by activation could stall the launch.
  if (!bus.interface()->isServiceRegistered(m_portalService).value()) return;
  m_hasPortal = true;
  if (const auto scheme = readSetting(m_portalService, kColorScheme)) m_colorScheme = readUint(*scheme);
  if (const auto motion = readSetting(m_portalService, kReducedMotion)) m_portalReducedMotion = readUint(*motion).value_or(0) == 1;
  auto *listener = new PortalListener(*this);
  bus.connect(m_portalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), listener,
              SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void Appearance::portalSettingChanged(const QString &group, const QString &key, const QVariant &value) {
  if (group != kAppearanceGroup) return;
  if (key == kColorScheme) {
    applyIfChanged([&] { m_colorScheme = readUint(value); });
  } else if (key == kReducedMotion) {
    applyIfChanged([&] { m_portalReducedMotion = readUint(value).value_or(0) == 1; });
  }
}

bool Appearance::isDark() const {
  if (m_forcedDark) return *m_forcedDark;
  if (m_colorScheme == kPrefersDark) return true;
  if (m_colorScheme == kPrefersLight) return false;
  return m_paletteDark;
}

bool Appearance::reducesMotion() const {
  if (m_forcedReducedMotion) return *m_forcedReducedMotion;
  return m_portalReducedMotion;
}

void Appearance::forceDark(std::optional<bool> dark) {
  applyIfChanged([&] { m_forcedDark = dark; });
}

void Appearance::forceReducedMotion(std::optional<bool> reduced) {
  applyIfChanged([&] { m_forcedReducedMotion = reduced; });
}

bool Appearance::paletteLooksDark() const {
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return false;
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  return window.lightnessF() < 0.5;
}

bool Appearance::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
    applyIfChanged([&] { m_paletteDark = paletteLooksDark(); });
  return QObject::eventFilter(watched, event);
}

void Appearance::applyIfChanged(const std::function<void()> &change) {
  const bool dark = isDark();
  const bool reduced = reducesMotion();
  change();
  if (dark != isDark() || reduced != reducesMotion()) Q_EMIT changed();
}

#include "Appearance.moc"
#include "moc_Appearance.cpp"
