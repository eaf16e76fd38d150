#pragma once

#include "annotation/UnsplashClient.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The state behind the photo-search section: the search text, the photos
// found so far and their paging, loading and error state, the one download
// in progress, and whether an access key is in force. A newer search drops
// the answer of an older one. `changed` follows every change of state.
// Thread-safety: main thread only.
class UnsplashBrowser final : public QObject {
  Q_OBJECT
public:
  UnsplashBrowser(UnsplashClient &client, QString downloadFolder, QObject *parent = nullptr);

  [[nodiscard]] UnsplashClient &client() const { return m_client; }
  [[nodiscard]] QString downloadFolder() const { return m_downloadFolder; }
  [[nodiscard]] const QString &query() const { return m_query; }
  // Editing the text starts nothing; submit() searches.
  void setQuery(const QString &query);
  [[nodiscard]] const QList<UnsplashPhoto> &photos() const { return m_photos; }
  [[nodiscard]] bool hasMore() const { return m_hasMore; }
  [[nodiscard]] bool isLoading() const { return m_isLoading; }
  [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
  [[nodiscard]] const std::optional<QString> &downloadingID() const { return m_downloadingID; }
  [[nodiscard]] int keyRevision() const { return m_keyRevision; }
  // Whether an access key is in force, as last looked up; nothing before the first lookup.
  [[nodiscard]] std::optional<bool> hasKey() const { return m_hasKey; }
  [[nodiscard]] std::optional<QString> loadedQuery() const { return m_loadedQuery; }
  [[nodiscard]] int page() const { return m_page; }

  // Searches when a key is in force and nothing is loaded or loading.
  void loadIfNeeded();
  // Searches for the trimmed query unless that search is loaded and did not fail.
  void submit();
  // Asks for the next page of the loaded search.
  void load();
  // Stores a trimmed non-empty key and searches with it.
  void saveKey(const QString &key);
  // Fetches a photo's image; nothing when another download runs or it fails.
  // The photo is taken by value: the change it announces may remove the
  // tile that asked.
  void download(UnsplashPhoto photo, std::function<void(std::optional<QString>)> done);

Q_SIGNALS:
  void changed();

private:
  void withKeyState(std::function<void(bool)> next);
  template <typename T>
  void assign(T &field, T value);

  UnsplashClient &m_client;
  QString m_downloadFolder;
  QString m_query;
  QList<UnsplashPhoto> m_photos;
  bool m_hasMore = false;
  bool m_isLoading = false;
  std::optional<QString> m_errorMessage;
  std::optional<QString> m_downloadingID;
  int m_keyRevision = 0;
  std::optional<bool> m_hasKey;
  std::optional<QString> m_loadedQuery;
  int m_page = 0;
  // Raised by every new search; an answer for an older value is dropped.
  quint64 m_loadGeneration = 0;
};
