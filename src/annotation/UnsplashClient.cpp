#include "UnsplashClient.h"

#include "annotation/AnnotationNetwork.h"
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/BoundedDownload.h"
#include "platform/AtomicFile.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrlQuery>

#include <memory>

namespace {

QString unsplashText(const char *text) { return QCoreApplication::translate("UnsplashClient", text); }

constexpr int kUnsplashTimeoutMs = 60'000;
// No wallpaper image comes near this (they are a few megabytes); a larger
// answer is abandoned.
constexpr qint64 kMaximumUnsplashImageBytes = qint64(64) << 20;

// A whole image: its reader knows its size and, for a JPEG, the file ends
// with the end-of-image marker that a cut-off transfer lacks.
bool isWholeImageFile(const QString &path) {
  QImageReader reader(path);
  if (!reader.canRead()) return false;
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return false;
  if (reader.format() != "jpeg") return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < 4 || !file.seek(file.size() - 2)) return false;
  return file.read(2) == QByteArrayLiteral("\xFF\xD9");
}

std::optional<QString> trimmedKey(const std::optional<QString> &key) {
  if (!key) return std::nullopt;
  const QString trimmed = key->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

std::optional<QUrl> unsplashLink(const QJsonValue &value) {
  if (!value.isString()) return std::nullopt;
  const QUrl url(value.toString(), QUrl::StrictMode);
  if (!url.isValid() || !isTrustedUnsplashLink(url)) return std::nullopt;
  return url;
}

QUrl withQueryItems(const QUrl &url, const QList<std::pair<QString, QString>> &items) {
  QUrl result = url;
  QUrlQuery query(url);
  for (const auto &[name, value] : items) query.addQueryItem(name, value);
  result.setQuery(query);
  return result.isValid() ? result : url;
}

QString fileNamePart(QString text) {
  for (const QChar separator : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\')}) text.replace(separator, QLatin1Char(' '));
  return text.remove(QChar(0));
}

}  // namespace

Failure unsplashFailure(UnsplashClientError kind, int status) {
  switch (kind) {
    case UnsplashClientError::http:
      return {kind, unsplashText("Unsplash returned an error (HTTP %1).").arg(status)};
    case UnsplashClientError::missingKey:
      return {kind, unsplashText("Add an Unsplash Access Key to search.")};
    case UnsplashClientError::invalidKey:
      return {kind, unsplashText("Unsplash didn't accept the Access Key.")};
    case UnsplashClientError::rateLimited:
      return {kind, unsplashText("Unsplash's hourly limit is used up. Try again later.")};
    case UnsplashClientError::system:
      break;
  }
  return {kind, QString()};
}

bool isTrustedUnsplashLink(const QUrl &url) { return BoundedDownload::isAllowedAddress(url); }

// MARK: photo

QUrl UnsplashPhoto::backgroundURL() const {
  return withQueryItems(rawURL, {{"w", "3840"}, {"fit", "max"}, {"q", "85"}, {"fm", "jpg"}});
}

QString UnsplashPhoto::downloadFileName() const {
  return QStringLiteral("Photo by %1 (%2).jpg").arg(fileNamePart(userName), fileNamePart(id));
}

std::optional<UnsplashPhoto> UnsplashPhoto::fromJson(const QJsonValue &value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  UnsplashPhoto photo;
  const QJsonValue id = object.value("id");
  const QJsonValue width = object.value("width");
  const QJsonValue height = object.value("height");
  if (!id.isString() || !width.isDouble() || !height.isDouble()) return std::nullopt;
  photo.id = id.toString();
  if (!isSafeFileIdentifier(photo.id)) return std::nullopt;
  photo.width = width.toInteger();
  photo.height = height.toInteger();
  for (const auto &[key, field] : {std::pair{"color", &photo.color}, std::pair{"alt_description", &photo.altDescription}}) {
    const QJsonValue text = object.value(QLatin1String(key));
    if (text.isString()) *field = text.toString();
    else if (!text.isUndefined() && !text.isNull()) return std::nullopt;
  }
  const QJsonObject urls = object.value("urls").toObject();
  const QJsonObject links = object.value("links").toObject();
  const QJsonObject user = object.value("user").toObject();
  const auto raw = unsplashLink(urls.value("raw"));
  const auto small = unsplashLink(urls.value("small"));
  const auto download = unsplashLink(links.value("download_location"));
  const auto profile = unsplashLink(user.value("links").toObject().value("html"));
  const QJsonValue name = user.value("name");
  if (!raw || !small || !download || !profile || !name.isString()) return std::nullopt;
  photo.rawURL = *raw;
  photo.smallURL = *small;
  photo.downloadLocation = *download;
  photo.userName = name.toString();
  photo.userProfileURL = *profile;
  return photo;
}

// MARK: client

UnsplashClient::UnsplashClient(AnnotationNetwork &network, Keychain &keychain, UserDefaults &defaults,
                               QObject *parent)
    : QObject(parent), m_network(network), m_keychain(keychain), m_defaults(defaults) {}

UnsplashClient::~UnsplashClient() = default;

QUrl UnsplashClient::apiBase() const {
  return QUrl(m_defaults.string(QString::fromLatin1(kAPIBaseKey)).value_or(QStringLiteral("https://api.unsplash.com")));
}

QUrl UnsplashClient::unsplashURL() const {
  return referral(QUrl(m_defaults.string(QString::fromLatin1(kWebsiteKey)).value_or(QStringLiteral("https://unsplash.com"))));
}

QUrl UnsplashClient::developersURL() const {
  QUrl site(m_defaults.string(QString::fromLatin1(kWebsiteKey)).value_or(QStringLiteral("https://unsplash.com")));
  site.setPath(QStringLiteral("/developers"));
  return site;
}

QUrl UnsplashClient::referral(const QUrl &url) {
  return withQueryItems(url, {{"utm_source", "glimmora"}, {"utm_medium", "referral"}});
}

std::optional<QString> UnsplashClient::plainSettingsKey() const {
  for (const char *name : {kLegacyAccessKeyKey, kConfiguredKeyKey})
    if (auto key = trimmedKey(m_defaults.string(QString::fromLatin1(name)))) return key;
  return std::nullopt;
}

void UnsplashClient::keepOnlyInKeychain(const QString &key) {
  m_keychainKey = key;
  for (const char *name : {kLegacyAccessKeyKey, kConfiguredKeyKey}) m_defaults.remove(QString::fromLatin1(name));
}

void UnsplashClient::answerKeyWaiters(const std::optional<QString> &key) {
  const auto waiters = std::exchange(m_keyWaiters, {});
  for (const auto &waiter : waiters) waiter(key);
}

void UnsplashClient::accessKey(std::function<void(std::optional<QString>)> done) {
  // Once a key is in the keychain it is the only one: no key of the plain
  // settings is used or kept beside it.
  if (m_keychainKey) return done(m_keychainKey);
  m_keyWaiters.append(std::move(done));
  if (m_keyWaiters.size() > 1) return;
  m_keychain.read(QString::fromLatin1(kKeychainAccount), [this](Result<std::optional<QString>> read) {
    if (read) {
      if (const auto stored = trimmedKey(read.value())) {
        keepOnlyInKeychain(*stored);
        return answerKeyWaiters(stored);
      }
    }
    const auto plain = plainSettingsKey();
    // Without a secret service a key of the settings is all there is; it has
    // never reached the keychain.
    if (!read || !plain) return answerKeyWaiters(plain);
    // A key left in the settings (by an older version, or by hand) moves into
    // the keychain and leaves the settings.
    m_keychain.write(QString::fromLatin1(kKeychainAccount), *plain, [this, key = *plain](Result<void> written) {
      if (written) keepOnlyInKeychain(key);
      answerKeyWaiters(key);
    });
  });
}

void UnsplashClient::saveAccessKey(const QString &key, std::function<void(Result<void>)> done) {
  const auto trimmed = trimmedKey(key);
  if (!trimmed) {
    done(Result<void>::failure(unsplashText("The Access Key is empty.")));
    return;
  }
  m_keychain.write(QString::fromLatin1(kKeychainAccount), *trimmed, [this, trimmed, done](Result<void> written) {
    if (written) keepOnlyInKeychain(*trimmed);
    done(written);
  });
}

bool UnsplashClient::mayCarryKey(const QUrl &url) const {
  const QUrl base = apiBase();
  return isTrustedUnsplashLink(url) && url.scheme() == base.scheme() && url.host() == base.host() &&
         url.port(url.scheme() == QLatin1String("https") ? 443 : 80) ==
             base.port(base.scheme() == QLatin1String("https") ? 443 : 80);
}

void UnsplashClient::request(const QUrl &url, std::function<void(Result<QByteArray>)> done) {
  accessKey([this, url, done = std::move(done)](std::optional<QString> key) {
    if (!key) return done(unsplashFailure(UnsplashClientError::missingKey));
    // The key goes to the API's own address only, never to a link an answer named.
    if (!mayCarryKey(url)) return done(unsplashFailure(UnsplashClientError::http, 0));
    QNetworkRequest request(url);
    request.setTransferTimeout(kUnsplashTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", "Client-ID " + key->toUtf8());
    request.setRawHeader("Accept-Version", "v1");
    QNetworkReply *reply = m_network.manager().get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
      reply->deleteLater();
      const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
          return done(Failure(UnsplashClientError::system, reply->errorString()));
        return done(unsplashFailure(UnsplashClientError::http, 0));
      }
      const int code = status.toInt();
      if (code >= 200 && code <= 299) return done(reply->readAll());
      if (code == 429) return done(unsplashFailure(UnsplashClientError::rateLimited));
      if (code == 403 && reply->rawHeader("X-Ratelimit-Remaining") == "0")
        return done(unsplashFailure(UnsplashClientError::rateLimited));
      if (code == 401) return done(unsplashFailure(UnsplashClientError::invalidKey));
      done(unsplashFailure(UnsplashClientError::http, code));
    });
  });
}

void UnsplashClient::get(const QString &path, const QList<std::pair<QString, QString>> &query,
                         std::function<void(Result<QByteArray>)> done) {
  QUrl url = apiBase();
  QString basePath = url.path();
  while (basePath.endsWith(QLatin1Char('/'))) basePath.chop(1);
  url.setPath(basePath + path);
  QUrlQuery items;
  for (const auto &[name, value] : query) items.addQueryItem(name, value);
  url.setQuery(items);
  if (!url.isValid()) return done(unsplashFailure(UnsplashClientError::http, 0));
  request(url, std::move(done));
}

void UnsplashClient::photos(const QString &query, int page, std::function<void(Result<Page>)> done) {
  const QString trimmed = query.trimmed();
  QList<std::pair<QString, QString>> items{
      {"page", QString::number(page)}, {"per_page", QString::number(kPhotosPerPage)}, {"orientation", "landscape"}};
  const Failure undecodable(UnsplashClientError::system, unsplashText("The answer of Unsplash could not be read."));
  auto decoded = [](const QJsonArray &array) {
    QList<UnsplashPhoto> photos;
    for (const QJsonValue &entry : array)
      if (auto photo = UnsplashPhoto::fromJson(entry)) photos.append(std::move(*photo));
    return photos;
  };
  if (!trimmed.isEmpty()) {
    items.append({"query", trimmed});
    get("/search/photos", items, [done, page, decoded, undecodable](Result<QByteArray> body) {
      if (!body) return done(body.error());
      const QJsonObject answer = QJsonDocument::fromJson(body.value()).object();
      const QJsonValue results = answer.value("results");
      const QJsonValue totalPages = answer.value("total_pages");
      if (!results.isArray() || !totalPages.isDouble()) return done(undecodable);
      done(Page{decoded(results.toArray()), page < totalPages.toInteger()});
    });
    return;
  }
  get("/topics/wallpapers/photos", items, [done, decoded, undecodable](Result<QByteArray> body) {
    if (!body) return done(body.error());
    const QJsonDocument answer = QJsonDocument::fromJson(body.value());
    if (!answer.isArray()) return done(undecodable);
    done(Page{decoded(answer.array()), answer.array().size() == kPhotosPerPage});
  });
}

void UnsplashClient::download(const UnsplashPhoto &photo, const QString &folder,
                              std::function<void(Result<QString>)> done) {
  if (!isSafeFileIdentifier(photo.id) || !isTrustedUnsplashLink(photo.rawURL))
    return done(unsplashFailure(UnsplashClientError::http, 0));
  const QString destination = QDir(folder).filePath(photo.downloadFileName());
  // A file cut short by an older version is fetched again, never reused.
  if (isWholeImageFile(destination)) return done(destination);

  BoundedDownload::get(
      m_network.manager(), photo.backgroundURL(), {kMaximumUnsplashImageBytes}, this,
      [this, photo, folder, destination, done](Result<BoundedDownload::Downloaded> received) {
        if (!received) return done(Failure(UnsplashClientError::system, received.errorMessage()));
        if (!received->file) return done(unsplashFailure(UnsplashClientError::http, received->httpStatus));
        QTemporaryFile &image = *received->file;
        if (!isWholeImageFile(image.fileName()))
          return done(Failure(UnsplashClientError::system, unsplashText("The photo arrived damaged. Try again.")));
        if (!QDir().mkpath(folder))
          return done(Failure(UnsplashClientError::system, unsplashText("Could not create the folder %1.").arg(folder)));
        const Result<void> written = AtomicFile::writeWith(destination, [&image](QIODevice &out) -> Result<void> {
          while (!image.atEnd()) {
            const QByteArray chunk = image.read(1 << 16);
            if (chunk.isEmpty() && !image.atEnd()) return Result<void>::failure(image.errorString());
            if (out.write(chunk) != chunk.size()) return Result<void>::failure(out.errorString());
          }
          return Result<void>::success();
        });
        if (!written)
          return done(Failure(UnsplashClientError::system,
                              unsplashText("Could not save %1: %2").arg(destination, written.errorMessage())));
        request(photo.downloadLocation, [done, destination](Result<QByteArray>) { done(destination); });
      });
}
