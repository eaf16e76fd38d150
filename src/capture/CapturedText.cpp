#include "CapturedText.h"

#include "platform/Graphemes.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace CapturedText {

namespace {

// Line breaks: LF, VT, FF, CR (CRLF counts once), NEL, LS, PS.
QStringList lines(const QString &text) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\x0B\x0C\r\u0085\u2028\u2029]"));
  return text.split(breaks, Qt::SkipEmptyParts);
}

}  // namespace

QString summary(const QString &text, int limit) {
  limit = std::max(limit, 1);
  const QStringList all = lines(text);
  const QString line = all.isEmpty() ? text : all.first();
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  const QString collapsed = line.split(spaces, Qt::SkipEmptyParts).join(QLatin1Char(' '));
  if (Graphemes::count(collapsed) <= limit) return collapsed;
  return Graphemes::prefix(collapsed, limit - 1) + QChar(0x2026);
}

std::optional<QString> host(const QString &address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  // The host as written: URL parsing would lower-case it, and an upper-case
  // "WWW." is not the prefix that is dropped.
  const qsizetype authorityStart = address.indexOf(QLatin1String("//"));
  if (authorityStart < 0) return std::nullopt;
  QString authority = address.mid(authorityStart + 2);
  const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
  if (end >= 0) authority.truncate(end);
  authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
  if (authority.startsWith(QLatin1Char('['))) {
    authority.truncate(authority.indexOf(QLatin1Char(']')) + 1);
  } else if (const qsizetype colon = authority.indexOf(QLatin1Char(':')); colon >= 0) {
    authority.truncate(colon);
  }
  QString host = QString::fromLatin1(QUrl::toPercentEncoding(authority, "-._~!$&'()*+,;=:[]%"));
  if (host.isEmpty()) return std::nullopt;
  if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
  return host;
}

}  // namespace CapturedText
