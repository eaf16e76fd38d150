#include "UserDefaults.h"

#include "platform/AtomicFile.h"

#include "platform/AppPaths.h"
#include "platform/BoundedFileReader.h"
#include "platform/JsonCoding.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QThreadPool>

#include <cmath>

namespace {

// Settings with their stored presets and blobs come to kilobytes.
constexpr qint64 kMaximumSettingsBytes = qint64(16) << 20;
// Settings change a few at a time, seldom: the writer's thread ends this soon
// after its last write rather than idling for Qt's 30 s.
constexpr int kWriterThreadExpiryMs = 1000;

// Reads the leading decimal number of a string the way a string's own
// number conversion does: optional white space, sign, digits, fraction, exponent.
double leadingNumber(const QString &text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  int end = 0;
  const int size = int(bytes.size());
  auto digits = [&](int from) {
    int i = from;
    while (i < size && std::isdigit(static_cast<unsigned char>(bytes[i]))) ++i;
    return i;
  };
  if (end < size && (bytes[end] == '+' || bytes[end] == '-')) ++end;
  const int intEnd = digits(end);
  int fracEnd = intEnd;
  if (fracEnd < size && bytes[fracEnd] == '.') fracEnd = digits(fracEnd + 1);
  if (fracEnd == end || (fracEnd == end + 1 && intEnd == end)) return 0;
  int expEnd = fracEnd;
  if (expEnd < size && (bytes[expEnd] == 'e' || bytes[expEnd] == 'E')) {
    int e = expEnd + 1;
    if (e < size && (bytes[e] == '+' || bytes[e] == '-')) ++e;
    const int eEnd = digits(e);
    if (eEnd > e) expEnd = eEnd;
  }
  bool ok = false;
  const double value = bytes.left(expEnd).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

bool stringBool(const QString &text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  if (i >= text.size()) return false;
  const QChar c = text[i];
  if (c == u'Y' || c == u'y' || c == u'T' || c == u't') return true;
  if (c == u'+' || c == u'-') ++i;
  while (i < text.size() && text[i] == u'0') ++i;
  return i < text.size() && text[i] >= u'1' && text[i] <= u'9';
}

}  // namespace

UserDefaults &UserDefaults::standard() {
  static UserDefaults *instance = new UserDefaults(AppPaths::configDirectory() + QStringLiteral("/defaults.json"));
  return *instance;
}

UserDefaults::UserDefaults(QString filePath, QObject *parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_writer(std::make_unique<QThreadPool>()) {
  m_writer->setMaxThreadCount(1);
  m_writer->setObjectName(QStringLiteral("settings writer"));
  m_writer->setExpiryTimeout(kWriterThreadExpiryMs);
  load();
  // The shared store is never destroyed: the quit is where its last write must land.
  if (QCoreApplication *application = QCoreApplication::instance())
    connect(application, &QCoreApplication::aboutToQuit, this, [this] { waitUntilWritten(); });
}

UserDefaults::~UserDefaults() { waitUntilWritten(); }

void UserDefaults::waitUntilWritten() const { m_writer->waitForDone(); }

void UserDefaults::load() {
  QJsonObject values;
  // A file that is no settings file (a pipe, a link elsewhere, a huge file) is kept aside by the reader.
  const auto bytes = BoundedFileReader::readDocument(m_filePath, kMaximumSettingsBytes);
  if (bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
      values = document.object();
    } else {
      // Keep what cannot be read; the next write must not destroy it.
      const QString aside = BoundedFileReader::keepAside(m_filePath);
      logLine(lcPlatform, QStringLiteral("The settings file could not be read and was kept as %1").arg(aside));
    }
  } else if (bytes.error().kind<BoundedFileReader::Error>() == BoundedFileReader::Error::unreadable) {
    logLine(lcPlatform, QStringLiteral("Could not read the settings file: ") + bytes.errorMessage());
  }
  QWriteLocker locker(&m_lock);
  m_values = values;
}

void UserDefaults::reload() {
  waitUntilWritten();
  load();
}

void UserDefaults::save() {
  {
    QWriteLocker locker(&m_lock);
    if (m_writeQueued) return;
    m_writeQueued = true;
  }
  m_writer->start([this] { writePending(); });
}

void UserDefaults::writePending() {
  QJsonObject values;
  {
    QWriteLocker locker(&m_lock);
    values = m_values;
    // A change from here on needs a write of its own.
    m_writeQueued = false;
  }
  const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Indented);
  QString error;
  if (const auto written = AtomicFile::write(m_filePath, bytes); !written) {
    error = written.errorMessage();
    logLine(lcPlatform, QStringLiteral("Could not write the settings file %1: %2").arg(m_filePath, error));
  }
  QWriteLocker locker(&m_lock);
  m_lastWriteError = error;
}

QString UserDefaults::lastWriteError() const {
  QReadLocker locker(&m_lock);
  return m_lastWriteError;
}

std::optional<QJsonValue> UserDefaults::object(const QString &key) const {
  QReadLocker locker(&m_lock);
  auto it = m_values.constFind(key);
  if (it != m_values.constEnd()) return *it;
  it = m_registered.constFind(key);
  if (it != m_registered.constEnd()) return *it;
  return std::nullopt;
}

bool UserDefaults::boolFromValue(const QJsonValue &value) {
  switch (value.type()) {
  case QJsonValue::Bool: return value.toBool();
  case QJsonValue::Double: return value.toDouble() != 0;
  case QJsonValue::String: return stringBool(value.toString());
  default: return false;
  }
}

double UserDefaults::doubleFromValue(const QJsonValue &value) {
  switch (value.type()) {
  case QJsonValue::Bool: return value.toBool() ? 1 : 0;
  case QJsonValue::Double: return value.toDouble();
  case QJsonValue::String: return leadingNumber(value.toString());
  default: return 0;
  }
}

bool UserDefaults::boolValue(const QString &key) const {
  const auto value = object(key);
  return value && boolFromValue(*value);
}

std::optional<bool> UserDefaults::storedBool(const QString &key) const {
  const auto value = object(key);
  if (!value || !value->isBool()) return std::nullopt;
  return value->toBool();
}

std::optional<QString> UserDefaults::string(const QString &key) const {
  const auto value = object(key);
  if (!value) return std::nullopt;
  if (value->isString()) return value->toString();
  if (value->isDouble()) return QString::number(value->toDouble(), 'g', 17);
  return std::nullopt;
}

double UserDefaults::doubleValue(const QString &key) const {
  const auto value = object(key);
  return value ? doubleFromValue(*value) : 0;
}

qint64 UserDefaults::integerValue(const QString &key) const {
  const double value = doubleValue(key);
  if (!std::isfinite(value)) return 0;
  if (value >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (value <= -9.2e18) return std::numeric_limits<qint64>::min();
  return qint64(value);
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const {
  const auto value = object(key);
  if (!value || !value->isString()) return std::nullopt;
  return value->toString().toUtf8();
}

bool UserDefaults::set(const QString &key, const QJsonValue &value) {
  if (value.isUndefined()) {
    remove(key);
    return true;
  }
  if (JsonCoding::containsNonFinite(value)) {
    logLine(lcPlatform, QStringLiteral("Refused to store a non-finite number under %1").arg(key));
    return false;
  }
  {
    QWriteLocker locker(&m_lock);
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd() && *it == value) return true;
    m_values.insert(key, value);
  }
  save();
  Q_EMIT valueChanged(key);
  return true;
}

void UserDefaults::remove(const QString &key) {
  {
    QWriteLocker locker(&m_lock);
    if (!m_values.contains(key)) return;
    m_values.remove(key);
  }
  save();
  Q_EMIT valueChanged(key);
}

void UserDefaults::registerDefaults(const QJsonObject &defaults) {
  QStringList changed;
  {
    QWriteLocker locker(&m_lock);
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
      if (JsonCoding::containsNonFinite(it.value())) continue;
      if (m_registered.value(it.key()) != it.value()) changed << it.key();
      m_registered.insert(it.key(), it.value());
    }
  }
  for (const QString &key : changed) Q_EMIT valueChanged(key);
}
