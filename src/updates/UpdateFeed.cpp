#include "UpdateFeed.h"

#include "platform/Ed25519.h"
#include "updates/UpdateVersion.h"
#include "updates/UpdaterConfiguration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

std::optional<QString> optionalString(const QJsonObject &object, const char *key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
  return value.toString();
}

std::optional<QUrl> optionalUrl(const QJsonObject &object, const char *key) {
  const auto text = optionalString(object, key);
  if (!text) return std::nullopt;
  const QUrl url(*text, QUrl::StrictMode);
  return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

}  // namespace

UpdateFeedEntry UpdateFeedEntry::fromJson(const QJsonObject &object) {
  UpdateFeedEntry entry;
  entry.version = object.value(QLatin1String("version")).toString();
  entry.notes = optionalString(object, "notes");
  entry.notesFormat = optionalString(object, "notesFormat");
  entry.notesUrl = optionalUrl(object, "notesUrl");
  entry.architecture = object.value(QLatin1String("architecture")).toString();
  entry.packageUrl = optionalUrl(object, "url").value_or(QUrl());
  const QJsonValue size = object.value(QLatin1String("size"));
  // Sizes beyond 2^53 are not exact in JSON numbers; the bound rejects them anyway.
  entry.size = size.isDouble() && size.toDouble() >= 0 && size.toDouble() < 9.0e15 ? qint64(size.toDouble()) : 0;
  if (size.isDouble() && double(entry.size) != size.toDouble()) entry.size = 0;
  entry.signature = QByteArray::fromBase64(object.value(QLatin1String("signature")).toString().toLatin1(),
                                           QByteArray::AbortOnBase64DecodingErrors);
  entry.critical = object.value(QLatin1String("critical")).toBool(false);
  entry.infoPage = optionalUrl(object, "infoPage");
  return entry;
}

Result<UpdateFeed> UpdateFeed::fromJson(const QByteArray &document) {
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(document, &error);
  if (error.error != QJsonParseError::NoError || !json.isObject())
    return Result<UpdateFeed>::failure(QStringLiteral("The feed is not a JSON object"), error.errorString());
  const QJsonValue releases = json.object().value(QLatin1String("releases"));
  if (!releases.isArray()) return Result<UpdateFeed>::failure(QStringLiteral("The feed has no list of releases"));
  UpdateFeed feed;
  for (const QJsonValue &release : releases.toArray())
    if (release.isObject()) feed.releases.push_back(UpdateFeedEntry::fromJson(release.toObject()));
  return feed;
}

UpdateFeed::Choice UpdateFeed::choose(const UpdaterConfiguration &configuration) const {
  const UpdateFeedEntry *newest = nullptr;
  bool newerElsewhere = false;
  for (const UpdateFeedEntry &entry : releases) {
    if (!UpdateVersion::isNewer(entry.version, configuration.runningVersion)) continue;
    if (entry.architecture != configuration.architecture && entry.architecture != QLatin1String("all")) {
      newerElsewhere = true;
      continue;
    }
    if (!newest || UpdateVersion::isNewer(entry.version, newest->version)) newest = &entry;
  }
  if (!newest) return {newerElsewhere ? Choice::Kind::unsupported : Choice::Kind::none, std::nullopt, {}};

  UpdateFeedEntry entry = *newest;
  const auto invalid = [&entry](UpdateRefusal refusal, const QString &problem) {
    return Choice{Choice::Kind::invalid, entry, problem, refusal};
  };
  if (!configuration.accepts(entry.packageUrl))
    return invalid(UpdateRefusal::offSiteAddress, QStringLiteral("The package address is not accepted"));
  if (entry.size <= 0 || entry.size > configuration.maximumPackageBytes)
    return invalid(UpdateRefusal::unusableSize, QStringLiteral("The package size is missing or too large"));
  if (entry.signature.size() != Ed25519::kSignatureBytes)
    return invalid(UpdateRefusal::unsignedOffer, QStringLiteral("The signature is missing or malformed"));
  if (entry.notesUrl && !configuration.accepts(*entry.notesUrl)) entry.notesUrl.reset();
  if (entry.infoPage && !configuration.accepts(*entry.infoPage)) entry.infoPage.reset();
  return {Choice::Kind::newer, entry, {}};
}
