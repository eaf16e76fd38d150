#include "SettingsFormatting.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QLocale>

#include <cmath>

namespace SettingsFormatting {

QString abbreviatedPath(const QString &path, const QString &homePath) {
  const QString home = QDir::cleanPath(homePath);
  if (home.isEmpty() || home == QLatin1String("/")) return path;
  if (path == home || path == home + u'/') return QStringLiteral("~");
  // By whole folder names: "/home/al" must not shorten "/home/alice".
  if (path.startsWith(home + u'/')) return u'~' + path.mid(home.size());
  return path;
}

QString abbreviatedPath(const QString &path) { return abbreviatedPath(path, AppPaths::homeDirectory()); }

double steppedCompressionQuality(double sliderValue) { return std::round(sliderValue * 20.0) / 20.0; }

QString percentText(double quality) {
  const QLocale locale;
  return locale.toString(qlonglong(std::llround(quality * 100.0))) + locale.percent();
}

}  // namespace SettingsFormatting
