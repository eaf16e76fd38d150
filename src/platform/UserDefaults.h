#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QReadWriteLock>
#include <QString>

#include <memory>
#include <optional>

class QThreadPool;

// The application's settings store: a JSON object file written atomically.
// Values keep their JSON type, so a stored Boolean stays a Boolean and
// "is anything stored under this key" is observable. Readers follow the
// conversion rules callers expect of a user-defaults domain (a number or a
// string read as a Boolean, and so on).
// The values in memory are the truth: a change is written to the file on the
// store's own writer thread, and changes made while a write is pending go out
// together in one write. The application's quit and the destructor wait for
// the last write; a failed write is logged and kept in lastWriteError().
// Thread-safety: every member may be called from any thread; valueChanged is
// emitted on the thread that made the change.
class UserDefaults final : public QObject {
  Q_OBJECT
public:
  // The store at $XDG_CONFIG_HOME/Glimmora/defaults.json, created on first use.
  // One per process: the file has one writer, whose change signals every reader hears.
  static UserDefaults &standard();

  explicit UserDefaults(QString filePath, QObject *parent = nullptr);
  ~UserDefaults() override;

  [[nodiscard]] QString filePath() const { return m_filePath; }

  // The stored value, else a registered default, else nothing.
  [[nodiscard]] std::optional<QJsonValue> object(const QString &key) const;
  [[nodiscard]] bool contains(const QString &key) const { return object(key).has_value(); }

  // Boolean reading: a Boolean as is, a number when non-zero, a string by its
  // leading character ("Y", "y", "T", "t" or a digit 1-9 reads true); anything
  // else, or nothing, reads false.
  [[nodiscard]] bool boolValue(const QString &key) const;
  // Only a stored Boolean; any other type or nothing gives no value.
  [[nodiscard]] std::optional<bool> storedBool(const QString &key) const;
  // A string as is, a number in its shortest decimal form; anything else gives nothing.
  [[nodiscard]] std::optional<QString> string(const QString &key) const;
  // Numbers as is, Booleans as 1 or 0, strings by their leading number; otherwise 0.
  [[nodiscard]] double doubleValue(const QString &key) const;
  [[nodiscard]] qint64 integerValue(const QString &key) const;
  // JSON blobs are stored as their JSON text; gives the UTF-8 bytes of a stored string.
  [[nodiscard]] std::optional<QByteArray> data(const QString &key) const;

  // Writes refuse non-finite numbers (JSON cannot hold them) and return false.
  bool set(const QString &key, const QJsonValue &value);
  bool setBool(const QString &key, bool value) { return set(key, QJsonValue(value)); }
  bool setDouble(const QString &key, double value) { return set(key, QJsonValue(value)); }
  bool setInteger(const QString &key, qint64 value) { return set(key, QJsonValue(value)); }
  bool setString(const QString &key, const QString &value) { return set(key, QJsonValue(value)); }
  bool setData(const QString &key, const QByteArray &json) { return set(key, QJsonValue(QString::fromUtf8(json))); }
  void remove(const QString &key);

  // Values read when nothing is stored; kept in memory only, never written.
  void registerDefaults(const QJsonObject &defaults);

  // Re-reads the file (after another writer changed it), once this store's own writes are done.
  void reload();

  // Returns once every change made so far is written or has failed.
  void waitUntilWritten() const;

  // Last failure to write the file, empty when the last finished write succeeded.
  [[nodiscard]] QString lastWriteError() const;

  // Parsing helpers shared with readers of other stores.
  static bool boolFromValue(const QJsonValue &value);
  static double doubleFromValue(const QJsonValue &value);

Q_SIGNALS:
  void valueChanged(const QString &key);

private:
  void load();
  // Queues a write of the values unless one is already waiting to start.
  void save();
  void writePending();

  QString m_filePath;
  mutable QReadWriteLock m_lock;
  QJsonObject m_values;
  QJsonObject m_registered;
  QString m_lastWriteError;
  bool m_writeQueued = false;
  std::unique_ptr<QThreadPool> m_writer;
};
