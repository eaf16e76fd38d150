#include "LibraryAppIcons.h"

#include <QHash>

namespace LibraryAppIcons {

QIcon icon(const std::optional<QString> &bundleIdentifier) {
  static QHash<QString, QIcon> cache;
  const QString key = bundleIdentifier.value_or(QString());
  if (const auto found = cache.constFind(key); found != cache.cend()) return found.value();
  QIcon found;
  if (!key.isEmpty()) {
    for (const QString &name : {key, key.toLower(), key.section(QLatin1Char('.'), -1).toLower()}) {
      if (QIcon::hasThemeIcon(name)) {
        found = QIcon::fromTheme(name);
        break;
      }
    }
  }
  if (found.isNull()) found = QIcon::fromTheme(QStringLiteral("application-x-executable"));
  cache.insert(key, found);
  return found;
}

}  // namespace LibraryAppIcons
