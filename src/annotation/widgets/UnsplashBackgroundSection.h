#pragma once

#include <QHash>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QIODevice;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
class QThreadPool;
class UnsplashBrowser;
struct UnsplashPhoto;

// The photo-search part of the wallpaper choice: the key form while no access
// key is in force, else the search field and a three-column grid of photos
// with "Show More"; a picked photo is fetched and its file handed to
// `onSelect`. All state but the key field's text is the browser's.
class UnsplashBackgroundSection : public QWidget {
  Q_OBJECT
public:
  UnsplashBackgroundSection(UnsplashBrowser &browser, std::optional<QUrl> selectedURL,
                            std::function<void(const QString &)> onSelect, QWidget *parent = nullptr);
  ~UnsplashBackgroundSection() override;

  void setSelectedURL(std::optional<QUrl> selectedURL);

  // Whether the file `selectedURL` names is the downloaded image of `photo`.
  [[nodiscard]] static bool isSelected(const UnsplashPhoto &photo, const std::optional<QUrl> &selectedURL,
                                       const QString &downloadFolder);
  // The photo's own colour ("#0A1B2C"), else a faint primary tint.
  [[nodiscard]] static QColor placeholderColor(const std::optional<QString> &color, const QColor &primary);

  // A tile's picture: at most 4 MB are fetched and the picture is decoded on
  // a worker, upright, at most 480 pixels on its longer side; null when the
  // file is no image or would take more than 64 MB to decode.
  static constexpr qint64 kMaximumThumbnailBytes = qint64(4) << 20;
  static constexpr int kThumbnailPixels = 480;
  static constexpr int kThumbnailAllocationMegabytes = 64;
  [[nodiscard]] static QImage decodedThumbnail(QIODevice &file);
  // The pictures fetched so far, by photo id (null while one is on its way).
  [[nodiscard]] const QHash<QString, QImage> &thumbnails() const { return m_thumbnails; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void refresh();
  void rebuildGrid();
  void fetchThumbnail(const UnsplashPhoto &photo);

  UnsplashBrowser &m_browser;
  std::optional<QUrl> m_selectedURL;
  std::function<void(const QString &)> m_onSelect;
  QNetworkAccessManager *m_network;
  QWidget *m_keyForm;
  QLineEdit *m_keyField;
  QPushButton *m_saveButton;
  QWidget *m_searchRow;
  QLineEdit *m_searchField;
  QLabel *m_spinner;
  QWidget *m_grid;
  QGridLayout *m_gridLayout;
  QPushButton *m_moreButton;
  QLabel *m_emptyLabel;
  QLabel *m_errorLabel;
  QStringList m_shownIDs;
  QHash<QString, QImage> m_thumbnails;
  // Decodes the downloaded thumbnails, apart from Qt's global pool, which
  // painting waits on. Last: it waits for them first.
  std::unique_ptr<QThreadPool> m_decoding;
};
