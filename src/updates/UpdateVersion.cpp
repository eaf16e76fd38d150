#include "UpdateVersion.h"

#include <QList>
#include <QRegularExpression>

namespace {

constexpr int kMaximumParts = 8;

std::optional<QList<quint64>> parts(const QString &version) {
  static const QRegularExpression shape(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,7}$"));
  if (!shape.match(version).hasMatch()) return std::nullopt;
  QList<quint64> numbers;
  for (const QString &part : version.split(QLatin1Char('.'))) numbers << part.toULongLong();
  while (numbers.size() < kMaximumParts) numbers << 0;
  return numbers;
}

}  // namespace

namespace UpdateVersion {

bool isValid(const QString &version) { return parts(version).has_value(); }

std::optional<int> compare(const QString &a, const QString &b) {
  const auto left = parts(a);
  const auto right = parts(b);
  if (!left || !right) return std::nullopt;
  for (qsizetype i = 0; i < kMaximumParts; ++i)
    if ((*left)[i] != (*right)[i]) return (*left)[i] < (*right)[i] ? -1 : 1;
  return 0;
}

bool isNewer(const QString &candidate, const QString &running) {
  const auto order = compare(candidate, running);
  return order && *order > 0;
}

QString upstreamOf(const QString &packageVersion) {
  QString upstream = packageVersion;
  const qsizetype colon = upstream.indexOf(QLatin1Char(':'));
  if (colon >= 0) upstream = upstream.mid(colon + 1);
  const qsizetype dash = upstream.lastIndexOf(QLatin1Char('-'));
  if (dash >= 0) upstream = upstream.left(dash);
  return upstream;
}

}  // namespace UpdateVersion
