#pragma once

#include <QHash>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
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

  void setSelectedURL(std::optional<QUrl> selectedURL);

  // Whether the file `selectedURL` names is the downloaded image of `photo`.
  [[nodiscard]] static bool isSelected(const UnsplashPhoto &photo, const std::optional<QUrl> &selectedURL,
                                       const QString &downloadFolder);
  // The photo's own colour ("#0A1B2C"), else a faint primary tint.
  [[nodiscard]] static QColor placeholderColor(const std::optional<QString> &color, const QColor &primary);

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
};
