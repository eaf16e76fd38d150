#include "UnsplashBrowser.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

UnsplashBrowser::UnsplashBrowser(UnsplashClient &client, QString downloadFolder, QObject *parent)
    : QObject(parent), m_client(client), m_downloadFolder(std::move(downloadFolder)) {}

template <typename T>
void UnsplashBrowser::assign(T &field, T value) {
  if (field == value) return;
  field = std::move(value);
  Q_EMIT changed();
}

void UnsplashBrowser::setQuery(const QString &query) { assign(m_query, query); }

void UnsplashBrowser::withKeyState(std::function<void(bool)> next) {
  QPointer<UnsplashBrowser> self(this);
  m_client.accessKey([self, next = std::move(next)](std::optional<QString> key) {
    if (!self) return;
    self->assign(self->m_hasKey, std::optional(key.has_value()));
    next(key.has_value());
  });
}

void UnsplashBrowser::loadIfNeeded() {
  withKeyState([this](bool hasKey) {
    if (!hasKey || m_loadedQuery || m_isLoading) return;
    submit();
  });
}

void UnsplashBrowser::submit() {
  const QString trimmed = m_query.trimmed();
  withKeyState([this, trimmed](bool hasKey) {
    if (!hasKey) return;
    if (m_loadedQuery == trimmed && !m_errorMessage) return;
    ++m_loadGeneration;
    assign(m_loadedQuery, std::optional(trimmed));
    assign(m_photos, {});
    m_page = 0;
    load();
  });
}

void UnsplashBrowser::load() {
  const QString query = m_loadedQuery.value_or(QString());
  const int next = m_page + 1;
  assign(m_isLoading, true);
  assign(m_errorMessage, {});
  const quint64 generation = ++m_loadGeneration;
  QPointer<UnsplashBrowser> self(this);
  m_client.photos(query, next, [self, generation, next](Result<UnsplashClient::Page> page) {
    if (!self || generation != self->m_loadGeneration) return;
    if (page) {
      QSet<QString> listed;
      for (const UnsplashPhoto &photo : self->m_photos) listed.insert(photo.id);
      QList<UnsplashPhoto> photos = self->m_photos;
      for (const UnsplashPhoto &photo : page->photos)
        if (!listed.contains(photo.id)) photos.append(photo);
      self->assign(self->m_photos, std::move(photos));
      self->assign(self->m_hasMore, page->hasMore);
      self->m_page = next;
    } else {
      self->assign(self->m_errorMessage, std::optional(page.errorMessage()));
      if (page.error().kind<UnsplashClientError>() == UnsplashClientError::invalidKey)
        self->assign(self->m_loadedQuery, {});
    }
    self->assign(self->m_isLoading, false);
  });
}

void UnsplashBrowser::saveKey(const QString &key) {
  const QString trimmed = key.trimmed();
  if (trimmed.isEmpty()) return;
  QPointer<UnsplashBrowser> self(this);
  m_client.saveAccessKey(trimmed, [self](Result<void> saved) {
    if (!self) return;
    if (!saved) {
      self->assign(self->m_errorMessage,
                   std::optional(QCoreApplication::translate("UnsplashBrowser", "The Access Key could not be stored: %1")
                                     .arg(saved.errorMessage())));
      return;
    }
    self->assign(self->m_keyRevision, self->m_keyRevision + 1);
    self->assign(self->m_loadedQuery, {});
    self->assign(self->m_errorMessage, {});
    self->loadIfNeeded();
  });
}

void UnsplashBrowser::download(UnsplashPhoto photo, std::function<void(std::optional<QString>)> done) {
  if (m_downloadingID) return done(std::nullopt);
  assign(m_downloadingID, std::optional(photo.id));
  assign(m_errorMessage, {});
  QPointer<UnsplashBrowser> self(this);
  m_client.download(photo, m_downloadFolder, [self, done](Result<QString> file) {
    if (!self) return done(std::nullopt);
    if (!file) self->assign(self->m_errorMessage, std::optional(file.errorMessage()));
    self->assign(self->m_downloadingID, {});
    done(file ? std::optional(file.value()) : std::nullopt);
  });
}
