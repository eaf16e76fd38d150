#include "UnsplashClient.h"

#include "annotation/AnnotationWallpaperStore.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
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
// No wallpaper image comes near this; a larger answer is abandoned.
constexpr qint64 kMaximumUnsplashImageBytes = qint64(256) << 20;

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

bool isTrustedUnsplashLink(const QUrl &url) {
  if (url.scheme() == QLatin1String("https")) return !url.host().isEmpty();
  if (url.scheme() != QLatin1String("http")) return false;
  return url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
}

// MARK: photo

QUrl UnsplashPhoto::backgroundURL() const {
  return withQueryItems(rawURL, {{"w", "3840"}, {"fit", "max"}, {"q", "85"}, {"fm", "jpg"}});
}

QString UnsplashPhoto::fileName() const {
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

UnsplashClient &UnsplashClient::shared() {
  static auto *network = new QNetworkAccessManager();
  static auto *client = new UnsplashClient(*network, Keychain::system(), UserDefaults::standard());
  return *client;
}

UnsplashClient::UnsplashClient(QNetworkAccessManager &network, Keychain &keychain, UserDefaults &defaults,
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

void UnsplashClient::accessKey(std::function<void(std::optional<QString>)> done) {
  auto fallback = [this] { return trimmedKey(m_defaults.string(QString::fromLatin1(kConfiguredKeyKey))); };
  if (m_keychainKey) {
    done(trimmedKey(*m_keychainKey) ? trimmedKey(*m_keychainKey) : fallback());
    return;
  }
  m_keyWaiters.append(std::move(done));
  if (m_keyWaiters.size() > 1) return;
  m_keychain.read(QString::fromLatin1(kKeychainAccount), [this, fallback](Result<std::optional<QString>> read) {
    std::optional<QString> key = read ? trimmedKey(read.value()) : std::nullopt;
    const QString legacyName = QString::fromLatin1(kLegacyAccessKeyKey);
    const auto legacy = trimmedKey(m_defaults.string(legacyName));
    if (!key && legacy) {
      // A key an older version kept in the settings moves into the keychain.
      key = legacy;
      m_keychain.write(QString::fromLatin1(kKeychainAccount), *legacy, [this, legacyName](Result<void> written) {
        if (written) m_defaults.remove(legacyName);
      });
    }
    if (read || key) m_keychainKey = key;
    const auto waiters = std::exchange(m_keyWaiters, {});
    for (const auto &waiter : waiters) waiter(key ? key : fallback());
  });
}

void UnsplashClient::saveAccessKey(const QString &key, std::function<void(Result<void>)> done) {
  const auto trimmed = trimmedKey(key);
  if (!trimmed) {
    done(Result<void>::failure(unsplashText("The Access Key is empty.")));
    return;
  }
  m_keychain.write(QString::fromLatin1(kKeychainAccount), *trimmed, [this, trimmed, done](Result<void> written) {
    if (written) m_keychainKey = trimmed;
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
    QNetworkReply *reply = m_network.get(request);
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
  const QString destination = QDir(folder).filePath(photo.fileName());
  if (QFileInfo::exists(destination)) return done(destination);

  auto image = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/Glimmora-Unsplash-XXXXXX"));
  if (!image->open()) return done(Failure(UnsplashClientError::system, image->errorString()));
  QNetworkRequest imageRequest(photo.backgroundURL());
  imageRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply *reply = m_network.get(imageRequest);
  connect(reply, &QNetworkReply::readyRead, this, [reply, image] {
    if (image->size() + reply->bytesAvailable() > kMaximumUnsplashImageBytes) return reply->abort();
    image->write(reply->readAll());
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, image, folder, destination, photo, done] {
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
      return done(unsplashFailure(UnsplashClientError::http, status.toInt()));
    if (reply->error() != QNetworkReply::NoError) return done(Failure(UnsplashClientError::system, reply->errorString()));
    image->write(reply->readAll());
    if (!image->flush()) return done(Failure(UnsplashClientError::system, image->errorString()));
    if (!QDir().mkpath(folder))
      return done(Failure(UnsplashClientError::system, unsplashText("Could not create the folder %1.").arg(folder)));
    // Copied without replacing: a file that appeared meanwhile is a failure.
    if (QFileInfo::exists(destination) || !QFile::copy(image->fileName(), destination))
      return done(Failure(UnsplashClientError::system, unsplashText("Could not save %1.").arg(destination)));
    request(photo.downloadLocation, [done, destination](Result<QByteArray>) { done(destination); });
  });
}
