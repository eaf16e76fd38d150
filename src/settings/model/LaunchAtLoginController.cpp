#include "LaunchAtLoginController.h"

#include "platform/AtomicFile.h"
#include "platform/BoundedFileReader.h"
#include "settings/model/SettingsLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace {

constexpr qint64 kMaximumEntryBytes = qint64(64) << 10;

// An argument of Exec: quoted when it holds a character the desktop entry
// format reserves; inside the quotes ", `, $ and \ are escaped.
QString quotedExecArgument(const QString &argument) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool needsQuotes = argument.isEmpty();
  for (QChar c : argument)
    if (reserved.contains(c)) needsQuotes = true;
  if (!needsQuotes) return argument;
  QString quoted = QStringLiteral("\"");
  for (QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  return quoted + u'"';
}

// The value of a string key: a backslash is written doubled; % starts a field
// code in Exec and is doubled too.
QString execValue(const QString &executable) {
  QString value = quotedExecArgument(executable) + QStringLiteral(" --autostart");
  value.replace(u'\\', QStringLiteral("\\\\"));
  value.replace(u'%', QStringLiteral("%%"));
  return value;
}

bool isFalse(const QString &value) { return value.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0; }
bool isTrue(const QString &value) { return value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

}  // namespace

namespace LaunchAtLoginController {

QString entryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/glimmora.desktop");
}

LaunchAtLoginStatus currentStatus() { return status(entryPath()); }

LaunchAtLoginStatus status(const QString &path) {
  // An entry is a few lines; a pipe or a device in its place is no entry.
  const auto contents = BoundedFileReader::read(path, kMaximumEntryBytes, BoundedFileReader::Links::followAnywhere);
  if (!contents) return LaunchAtLoginStatus::disabled;
  bool inMainGroup = false;
  const QList<QByteArray> lines = contents->split('\n');
  for (const QByteArray &raw : lines) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(u'[')) {
      inMainGroup = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inMainGroup) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1);
    if (key == QLatin1String("Hidden") && isTrue(value)) return LaunchAtLoginStatus::disabled;
    if (key == QLatin1String("X-GNOME-Autostart-enabled") && isFalse(value)) return LaunchAtLoginStatus::disabled;
  }
  return LaunchAtLoginStatus::enabled;
}

Result<QByteArray> entryContents(const QString &executable) {
  for (QChar c : executable)
    if (c.category() == QChar::Other_Control)
      return Failure(QCoreApplication::translate("LaunchAtLogin", "The program's path cannot go into an autostart entry."));
  const QString text = QStringLiteral("[Desktop Entry]\n"
                                      "Type=Application\n"
                                      "Name=Glimmora\n"
                                      "Comment=Capture, annotate and record the screen\n"
                                      "Exec=%1\n"
                                      "Icon=glimmora\n"
                                      "Terminal=false\n"
                                      "X-GNOME-Autostart-enabled=true\n")
                           .arg(execValue(executable));
  return text.toUtf8();
}

Result<void> setEnabled(bool enabled) {
  return setEnabled(enabled, entryPath(), QCoreApplication::applicationFilePath());
}

Result<void> setEnabled(bool enabled, const QString &path, const QString &executable) {
  const LaunchAtLoginStatus now = status(path);
  if (enabled) {
    if (now == LaunchAtLoginStatus::enabled) return Result<void>::success();
    const Result<QByteArray> contents = entryContents(executable);
    if (!contents) return contents.error();
    return AtomicFile::write(path, *contents);
  }
  if (now == LaunchAtLoginStatus::disabled) return Result<void>::success();
  QFile file(path);
  if (!file.remove()) return Failure(file.errorString());
  return Result<void>::success();
}

}  // namespace LaunchAtLoginController

LaunchAtLoginSwitch::LaunchAtLoginSwitch(QObject *parent)
    : LaunchAtLoginSwitch([](bool enabled) { return LaunchAtLoginController::setEnabled(enabled); },
                          [] { return LaunchAtLoginController::currentStatus(); }, parent) {}

LaunchAtLoginSwitch::LaunchAtLoginSwitch(Setter setter, Reader reader, QObject *parent)
    : QObject(parent), m_setter(std::move(setter)), m_reader(std::move(reader)), m_status(m_reader()) {}

void LaunchAtLoginSwitch::refresh() {
  const LaunchAtLoginStatus status = m_reader();
  if (status == m_status) return;
  m_status = status;
  Q_EMIT changed();
}

void LaunchAtLoginSwitch::change(bool enabled) {
  m_error.clear();
  if (const Result<void> result = m_setter(enabled); !result) {
    logLine(lcSettings, QStringLiteral("Could not change the login item: %1").arg(result.errorMessage()));
    m_error = QCoreApplication::translate("LaunchAtLogin", "I could not change that: %1").arg(result.errorMessage());
  }
  m_status = m_reader();
  Q_EMIT changed();
}
