#include "UnsplashBackgroundSection.h"

#include "annotation/BoundedDownload.h"
#include "annotation/UnsplashBrowser.h"
#include "platform/FutureContinuation.h"
#include "ui/Font.h"
#include "ui/InspectorFieldChrome.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorTile.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kUnsplashColumns = 3;

QString sectionText(const char *text) { return QCoreApplication::translate("UnsplashBackgroundSection", text); }

QColor sectionSecondaryColor(const QWidget *widget) {
  // The text colour at 55 % over the window, as an opaque colour rich text can use.
  const QColor text = widget->palette().color(QPalette::WindowText);
  const QColor window = widget->palette().color(QPalette::Window);
  auto mix = [](int over, int under) { return int(over * 0.55 + under * 0.45); };
  return QColor(mix(text.red(), window.red()), mix(text.green(), window.green()), mix(text.blue(), window.blue()));
}

QLabel *linkLabel(const QString &text, const QUrl &url, qreal pointSize, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setText(QStringLiteral("<a href=\"%1\" style=\"text-decoration: none\"><span style=\"color: %2\">%3</span></a>")
                     .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), sectionSecondaryColor(parent).name(),
                          text.toHtmlEscaped()));
  label->setOpenExternalLinks(true);
  label->setFont(Font::system(pointSize));
  return label;
}

// A one-line link whose text is cut at the end when the column is narrow.
class UnsplashCreditLink final : public QWidget {
public:
  UnsplashCreditLink(QString text, QUrl url, QWidget *parent) : QWidget(parent), m_text(std::move(text)), m_url(std::move(url)) {
    setFont(Font::system(9.5));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(fontMetrics().height());
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setPen(sectionSecondaryColor(this));
    const QRect area = rect().adjusted(3, 0, -3, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, area.width()));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (rect().contains(event->position().toPoint())) QDesktopServices::openUrl(m_url);
  }

private:
  QString m_text;
  QUrl m_url;
};

QPushButton *plainButton(const QString &title, QWidget *parent) {
  auto *button = new QPushButton(title, parent);
  button->setFlat(true);
  button->setFont(Font::system(Font::inspectorLabel().pointSizeF(), QFont::Medium));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

UnsplashBackgroundSection::UnsplashBackgroundSection(UnsplashBrowser &browser, std::optional<QUrl> selectedURL,
                                                     std::function<void(const QString &)> onSelect, QWidget *parent)
    : QWidget(parent),
      m_browser(browser),
      m_selectedURL(std::move(selectedURL)),
      m_onSelect(std::move(onSelect)),
      m_network(new QNetworkAccessManager(this)), m_decoding(std::make_unique<QThreadPool>()) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(7);

  auto *header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new InspectorGroupLabel(sectionText("Unsplash"), this));
  header->addStretch(1);
  header->addWidget(linkLabel(sectionText("Photos from Unsplash") + QStringLiteral(" ↗"), m_browser.client().unsplashURL(), 10, this));
  column->addLayout(header);

  // The key form.
  m_keyForm = new QWidget(this);
  auto *keyColumn = new QVBoxLayout(m_keyForm);
  keyColumn->setContentsMargins(0, 0, 0, 0);
  keyColumn->setSpacing(6);
  auto *keyRowContent = new QWidget(m_keyForm);
  auto *keyRow = new QHBoxLayout(keyRowContent);
  keyRow->setContentsMargins(8, 0, 8, 0);
  keyRow->setSpacing(6);
  m_keyField = new QLineEdit(keyRowContent);
  m_keyField->setFrame(false);
  m_keyField->setPlaceholderText(sectionText("Unsplash Access Key"));
  m_keyField->setFont(Font::inspectorValue());
  m_keyField->setStyleSheet(QStringLiteral("background: transparent"));
  m_saveButton = plainButton(sectionText("Save"), keyRowContent);
  keyRow->addWidget(m_keyField, 1);
  keyRow->addWidget(m_saveButton);
  keyColumn->addWidget(new InspectorField(keyRowContent, 32, 8, m_keyForm));
  auto *help = linkLabel(sectionText("This build has no Unsplash key. Create a free app on Unsplash and paste its Access Key."),
                         m_browser.client().developersURL(), 10, m_keyForm);
  help->setWordWrap(true);
  keyColumn->addWidget(help);
  column->addWidget(m_keyForm);
  auto saveKey = [this] { m_browser.saveKey(m_keyField->text()); };
  connect(m_keyField, &QLineEdit::returnPressed, this, saveKey);
  connect(m_saveButton, &QPushButton::clicked, this, saveKey);
  connect(m_keyField, &QLineEdit::textChanged, this,
          [this](const QString &text) { m_saveButton->setEnabled(!text.trimmed().isEmpty()); });
  m_saveButton->setEnabled(false);

  // The search row.
  auto *searchContent = new QWidget(this);
  auto *searchRow = new QHBoxLayout(searchContent);
  searchRow->setContentsMargins(8, 0, 8, 0);
  searchRow->setSpacing(6);
  auto *glass = new QLabel(searchContent);
  glass->setPixmap(SymbolImage::icon(QStringLiteral("magnifyingglass"), palette().color(QPalette::PlaceholderText), QFont::Medium)
                       .pixmap(14, 14));
  m_searchField = new QLineEdit(searchContent);
  m_searchField->setFrame(false);
  m_searchField->setPlaceholderText(sectionText("Search photos"));
  m_searchField->setFont(Font::inspectorValue());
  m_searchField->setStyleSheet(QStringLiteral("background: transparent"));
  m_spinner = new QLabel(QStringLiteral("…"), searchContent);
  searchRow->addWidget(glass);
  searchRow->addWidget(m_searchField, 1);
  searchRow->addWidget(m_spinner);
  m_searchRow = new InspectorField(searchContent, 32, 8, this);
  column->addWidget(m_searchRow);
  connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString &text) { m_browser.setQuery(text); });
  connect(m_searchField, &QLineEdit::returnPressed, this, [this] { m_browser.submit(); });

  m_grid = new QWidget(this);
  m_gridLayout = new QGridLayout(m_grid);
  m_gridLayout->setContentsMargins(0, 0, 0, 0);
  m_gridLayout->setHorizontalSpacing(7);
  m_gridLayout->setVerticalSpacing(7);
  column->addWidget(m_grid);
  m_moreButton = plainButton(sectionText("Show More"), this);
  connect(m_moreButton, &QPushButton::clicked, this, [this] {
    if (m_browser.hasMore() && !m_browser.isLoading()) m_browser.load();
  });
  column->addWidget(m_moreButton, 0, Qt::AlignHCenter);
  m_emptyLabel = new QLabel(sectionText("No photos found."), this);
  m_emptyLabel->setFont(Font::system(10));
  column->addWidget(m_emptyLabel);
  m_errorLabel = new QLabel(this);
  m_errorLabel->setTextFormat(Qt::PlainText);  // the service's own words
  m_errorLabel->setFont(Font::system(10));
  m_errorLabel->setWordWrap(true);
  m_errorLabel->setStyleSheet(QStringLiteral("color: #d92d20"));
  column->addWidget(m_errorLabel);
  column->addStretch(1);

  connect(&m_browser, &UnsplashBrowser::changed, this, &UnsplashBackgroundSection::refresh);
  refresh();
}

UnsplashBackgroundSection::~UnsplashBackgroundSection() = default;

void UnsplashBackgroundSection::setSelectedURL(std::optional<QUrl> selectedURL) {
  m_selectedURL = std::move(selectedURL);
  m_shownIDs.clear();
  refresh();
}

void UnsplashBackgroundSection::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  m_browser.loadIfNeeded();
}

bool UnsplashBackgroundSection::isSelected(const UnsplashPhoto &photo, const std::optional<QUrl> &selectedURL,
                                           const QString &downloadFolder) {
  if (!selectedURL) return false;
  const QString path = QDir::cleanPath(selectedURL->toLocalFile());
  if (QFileInfo(path).path() != QDir::cleanPath(downloadFolder)) return false;
  QString id = photo.id;
  for (const QChar separator : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\')}) id.replace(separator, QLatin1Char(' '));
  return QFileInfo(path).fileName().endsWith(QStringLiteral("(%1).jpg").arg(id));
}

QColor UnsplashBackgroundSection::placeholderColor(const std::optional<QString> &color, const QColor &primary) {
  if (color) {
    QString hex = *color;
    while (hex.startsWith(QLatin1Char('#'))) hex.remove(0, 1);
    while (hex.endsWith(QLatin1Char('#'))) hex.chop(1);
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (ok && hex.size() == 6) return QColor::fromRgbF(((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0);
  }
  QColor faint = primary;
  faint.setAlphaF(0.08f);
  return faint;
}

void UnsplashBackgroundSection::refresh() {
  const bool hasKey = m_browser.hasKey().value_or(false);
  m_keyForm->setVisible(!hasKey);
  m_searchRow->setVisible(hasKey);
  if (m_searchField->text() != m_browser.query()) m_searchField->setText(m_browser.query());
  m_spinner->setVisible(m_browser.isLoading());
  const bool hasPhotos = hasKey && !m_browser.photos().isEmpty();
  m_grid->setVisible(hasPhotos);
  m_moreButton->setVisible(hasPhotos && m_browser.hasMore());
  m_moreButton->setText(m_browser.isLoading() ? sectionText("Loading…") : sectionText("Show More"));
  m_moreButton->setEnabled(!m_browser.isLoading());
  m_emptyLabel->setVisible(hasKey && !hasPhotos && !m_browser.isLoading() && !m_browser.errorMessage());
  m_errorLabel->setVisible(m_browser.errorMessage().has_value());
  m_errorLabel->setText(m_browser.errorMessage().value_or(QString()));
  rebuildGrid();
}

void UnsplashBackgroundSection::rebuildGrid() {
  QStringList ids;
  for (const UnsplashPhoto &photo : m_browser.photos()) ids.append(photo.id);
  ids.append(m_browser.downloadingID().value_or(QString()));
  if (ids == m_shownIDs) return;
  m_shownIDs = ids;
  // A tile's own click can land here (a download starting changes the
  // grid), so the old cells go once it is over.
  while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
    if (QWidget *cell = item->widget()) {
      cell->hide();
      cell->deleteLater();
    }
    delete item;
  }
  const QColor primary = palette().color(QPalette::WindowText);
  int index = 0;
  for (const UnsplashPhoto &photo : m_browser.photos()) {
    const bool downloading = m_browser.downloadingID() == photo.id;
    auto *cell = new QWidget(m_grid);
    auto *cellColumn = new QVBoxLayout(cell);
    cellColumn->setContentsMargins(0, 0, 0, 0);
    cellColumn->setSpacing(3);
    const QColor placeholder = placeholderColor(photo.color, primary);
    const QString id = photo.id;
    auto *tile = new InspectorTile(
        sectionText("Photo by %1 on Unsplash").arg(photo.userName), 1.35,
        isSelected(photo, m_selectedURL, m_browser.downloadFolder()),
        [this, photo] {
          QPointer<UnsplashBackgroundSection> self(this);
          m_browser.download(photo, [self](std::optional<QString> file) {
            if (self && file && self->m_onSelect) self->m_onSelect(*file);
          });
        },
        [this, placeholder, id, downloading](QPainter &painter, const QRectF &picture) {
          painter.fillRect(picture, placeholder);
          const QImage thumbnail = m_thumbnails.value(id);
          if (!thumbnail.isNull()) {
            const QSizeF scaled = thumbnail.size().scaled(picture.size().toSize(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(picture.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), thumbnail);
          }
          if (downloading) {
            painter.fillRect(picture, QColor(0, 0, 0, 77));
            painter.setPen(Qt::white);
            painter.drawText(picture, Qt::AlignCenter, QStringLiteral("…"));
          }
        },
        8, cell);
    setPlainToolTip(tile, sectionText("Photo by %1 on Unsplash").arg(photo.userName));
    tile->setEnabled(!m_browser.downloadingID() || downloading);
    cellColumn->addWidget(tile);
    auto *credit = new UnsplashCreditLink(photo.userName, UnsplashClient::referral(photo.userProfileURL), cell);
    setPlainToolTip(credit, sectionText("%1 on Unsplash").arg(photo.userName));
    cellColumn->addWidget(credit);
    m_gridLayout->addWidget(cell, index / kUnsplashColumns, index % kUnsplashColumns, Qt::AlignTop);
    ++index;
    if (!m_thumbnails.contains(photo.id)) fetchThumbnail(photo);
  }
  for (int c = 0; c < kUnsplashColumns; ++c) m_gridLayout->setColumnStretch(c, 1);
}

QImage UnsplashBackgroundSection::decodedThumbnail(QIODevice &file) {
  QImageReader reader(&file);
  reader.setAutoTransform(true);
  // A small picture is all a tile shows; a file claiming more is refused.
  reader.setAllocationLimit(kThumbnailAllocationMegabytes);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return {};
  if (std::max(size.width(), size.height()) > kThumbnailPixels)
    reader.setScaledSize(size.scaled(kThumbnailPixels, kThumbnailPixels, Qt::KeepAspectRatio));
  return reader.read();
}

void UnsplashBackgroundSection::fetchThumbnail(const UnsplashPhoto &photo) {
  if (!isTrustedUnsplashLink(photo.smallURL)) return;
  m_thumbnails.insert(photo.id, QImage());
  const QString id = photo.id;
  BoundedDownload::get(*m_network, photo.smallURL, {kMaximumThumbnailBytes}, this,
                       [this, id](Result<BoundedDownload::Downloaded> received) {
                         if (!received || !received->file) return;
                         // Decoded on a worker from its own handle; the file lives until then.
                         FutureContinuation::whenReady(
                             QtConcurrent::run(m_decoding.get(), [path = received->file->fileName()] {
                               QFile file(path);
                               return file.open(QIODevice::ReadOnly) ? decodedThumbnail(file) : QImage();
                             }),
                             this, [this, id, keep = received->file](const QImage &image) {
                               if (image.isNull() || !keep) return;
                               m_thumbnails.insert(id, image);
                               for (auto *tile : m_grid->findChildren<InspectorTile *>()) tile->update();
                             });
                       });
}
