#pragma once

#include "platform/Result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Keychain;
class AnnotationNetwork;
class QNetworkReply;
class UserDefaults;

// One photo of the photo service, as its API describes it. Only photos whose
// identifier is safe in a file name and whose links are trusted are read.
struct UnsplashPhoto {
  QString id;
  qint64 width = 0;
  qint64 height = 0;
  std::optional<QString> color;
  std::optional<QString> altDescription;
  QUrl rawURL;
  QUrl smallURL;
  QUrl downloadLocation;
  QString userName;
  QUrl userProfileURL;
  bool operator==(const UnsplashPhoto &) const = default;

  // The image fetched as a wallpaper: the raw image at 3840 pixels as JPEG.
  [[nodiscard]] QUrl backgroundURL() const;
  // "Photo by <name> (<id>).jpg", with "/", ":" and "\" as spaces.
  [[nodiscard]] QString downloadFileName() const;

  [[nodiscard]] static std::optional<UnsplashPhoto> fromJson(const QJsonValue &value);
};

enum class UnsplashClientError { http, missingKey, invalidKey, rateLimited, system };

// The user-facing text of a client failure; `status` is used by `http`.
[[nodiscard]] Failure unsplashFailure(UnsplashClientError kind, int status = 0);

// Image and profile links are only followed over https; plain http is
// accepted only to this machine (loopback), where nothing leaves it.
[[nodiscard]] bool isTrustedUnsplashLink(const QUrl &url);

// The dialogue with the photo service: listing and searching photos,
// downloading one as a wallpaper file (and telling the service), and the
// user's access key. The key lives in the keychain; a key found in the plain
// settings (left by an older version, or put there by hand) is moved there
// and removed from the settings, and once the keychain holds a key no key of
// the settings is used. It is sent only to the API's own address, and only
// over https (or to a loopback address, for tests).
// Thread-safety: main thread only; callbacks run on the main thread.
class UnsplashClient final : public QObject {
  Q_OBJECT
public:
  static constexpr const char *kAPIBaseKey = "unsplashAPIBaseURL";
  static constexpr const char *kWebsiteKey = "unsplashWebsiteURL";
  static constexpr const char *kConfiguredKeyKey = "unsplashConfiguredAccessKey";
  static constexpr const char *kLegacyAccessKeyKey = "unsplashAccessKey";
  static constexpr const char *kKeychainAccount = "unsplashAccessKey";
  static constexpr int kPhotosPerPage = 12;

  struct Page {
    QList<UnsplashPhoto> photos;
    bool hasMore = false;
  };

  UnsplashClient(AnnotationNetwork &network, Keychain &keychain, UserDefaults &defaults, QObject *parent = nullptr);
  ~UnsplashClient() override;

  [[nodiscard]] QUrl apiBase() const;
  // The service's home page with the referral items, and its developer page.
  [[nodiscard]] QUrl unsplashURL() const;
  [[nodiscard]] QUrl developersURL() const;
  [[nodiscard]] static QUrl referral(const QUrl &url);

  // The key in force: the keychain's, else one of the settings that has not
  // reached the keychain (it moves there when the keychain can take it).
  void accessKey(std::function<void(std::optional<QString>)> done);
  // Stores a trimmed non-empty key in the keychain; the settings then keep none.
  void saveAccessKey(const QString &key, std::function<void(Result<void>)> done);

  // A page (from 1) of a search, or of the wallpapers topic for a blank query.
  void photos(const QString &query, int page, std::function<void(Result<Page>)> done);
  // The photo's image as a file in `folder` (reused when a whole image is
  // already there); the service is told of the download. The image is
  // streamed to a temporary file under a size limit, checked against its
  // announced length and as an image, and only then written in place.
  void download(const UnsplashPhoto &photo, const QString &folder, std::function<void(Result<QString>)> done);

private:
  void request(const QUrl &url, std::function<void(Result<QByteArray>)> done);
  void get(const QString &path, const QList<std::pair<QString, QString>> &query,
           std::function<void(Result<QByteArray>)> done);
  [[nodiscard]] bool mayCarryKey(const QUrl &url) const;
  [[nodiscard]] std::optional<QString> plainSettingsKey() const;
  void keepOnlyInKeychain(const QString &key);
  void answerKeyWaiters(const std::optional<QString> &key);

  AnnotationNetwork &m_network;
  Keychain &m_keychain;
  UserDefaults &m_defaults;
  // The key known to be in the keychain, once read or saved.
  std::optional<QString> m_keychainKey;
  QList<std::function<void(std::optional<QString>)>> m_keyWaiters;
};
