#include "AnnotationWallpaperFillPicker.h"

#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/UnsplashBrowser.h"
#include "annotation/widgets/AnnotationCustomWallpaperPreview.h"
#include "annotation/widgets/AnnotationDashedAddTile.h"
#include "annotation/widgets/UnsplashBackgroundSection.h"
#include "ui/Font.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorTile.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kWallpaperPickerColumns = 3;
constexpr qreal kWallpaperTileAspect = 1.35;
constexpr double kWallpaperTilePixels = 900;

QUrl standardizedWallpaperURL(const QUrl &url) {
  if (!url.isLocalFile()) return url.adjusted(QUrl::NormalizePathSegments);
  return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

// A text button that runs its action; used for "Show All" and the pack's credit.
class WallpaperPackTextButton final : public KitLabel {
public:
  WallpaperPackTextButton(QString text, QFont font, DynamicColor color, std::function<void()> action, QWidget *parent)
      : KitLabel(std::move(text), std::move(font), std::move(color), parent), m_action(std::move(action)) {
    setCursor(Qt::PointingHandCursor);
  }

protected:
  void mouseReleaseEvent(QMouseEvent *) override {
    if (m_action) m_action();
  }

private:
  std::function<void()> m_action;
};

// The row that offers a pack's download, shows it running and its failure.
class WallpaperPackInstallRow final : public KitButton {
public:
  WallpaperPackInstallRow(const AnnotationWallpaperPack &pack, bool installing, std::function<void()> action,
                          QWidget *parent)
      : KitButton(parent), m_title(AnnotationWallpaperFillPicker::tr("Download %1").arg(pack.title)),
        m_subtitle(pack.subtitle), m_installing(installing) {
    setAction(std::move(action));
    setEnabled(!installing);
    setFixedHeight(40);
    setAccessibleName(m_title);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::fill().resolve(dark));
    painter.drawRoundedRect(box, 8, 8);
    if (isHovering() && !m_installing) {
      painter.setBrush(Color::primary().withOpacity(0.04).resolve(dark));
      painter.drawRoundedRect(box, 8, 8);
    }
    const QPointF iconCentre(10 + 8, box.center().y());
    if (m_installing) {
      painter.setPen(QPen(Palette::secondaryLabel().resolve(dark), 1.6, Qt::SolidLine, Qt::RoundCap));
      painter.drawArc(QRectF(iconCentre - QPointF(6, 6), QSizeF(12, 12)), 90 * 16, 270 * 16);
    } else {
      SymbolImage::paint(painter, QStringLiteral("arrow.down.circle"), iconCentre, 13,
                         Palette::secondaryLabel().resolve(dark), QFont::Medium);
    }
    const qreal left = 10 + 16 + 8;
    painter.setPen(Color::primary().resolve(dark));
    painter.setFont(Font::inspectorValue());
    const QFontMetricsF title(Font::inspectorValue());
    const QFontMetricsF small(Font::system(10));
    const qreal top = box.center().y() - (title.height() + 1 + small.height()) / 2;
    painter.drawText(QRectF(left, top, box.width() - left - 10, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(m_title, Qt::ElideRight, box.width() - left - 10));
    painter.setPen(Color::secondary().resolve(dark));
    painter.setFont(Font::system(10));
    painter.drawText(QRectF(left, top + title.height() + 1, box.width() - left - 10, small.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, small.elidedText(m_subtitle, Qt::ElideRight, box.width() - left - 10));
  }

private:
  QString m_title;
  QString m_subtitle;
  bool m_installing;
};

}  // namespace

AnnotationWallpaperFillPicker::AnnotationWallpaperFillPicker(AnnotationWallpaperStore &store, UnsplashBrowser &browser,
                                                             AnnotationWallpaperPreviewCache &previews,
                                                             QList<AnnotationWallpaperPack> packs, Callbacks callbacks,
                                                             QWidget *parent)
    : QWidget(parent), m_store(store), m_previews(previews), m_packs(std::move(packs)),
      m_callbacks(std::move(callbacks)) {
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(16);

  auto *recent = new QWidget(this);
  auto *recentLayout = new QVBoxLayout(recent);
  recentLayout->setContentsMargins(0, 0, 0, 0);
  recentLayout->setSpacing(7);
  recentLayout->addWidget(new InspectorGroupLabel(tr("Recent"), recent));
  m_recentGrid = new QWidget(recent);
  m_recentLayout = new QGridLayout(m_recentGrid);
  m_recentLayout->setContentsMargins(0, 0, 0, 0);
  m_recentLayout->setHorizontalSpacing(7);
  m_recentLayout->setVerticalSpacing(7);
  for (int column = 0; column < kWallpaperPickerColumns; ++column) m_recentLayout->setColumnStretch(column, 1);
  recentLayout->addWidget(m_recentGrid);
  stack->addWidget(recent);

  m_packHolder = new QWidget(this);
  m_packLayout = new QVBoxLayout(m_packHolder);
  m_packLayout->setContentsMargins(0, 0, 0, 0);
  m_packLayout->setSpacing(16);
  stack->addWidget(m_packHolder);

  m_unsplash = new UnsplashBackgroundSection(browser, std::nullopt, [this](const QString &file) {
    chooseWallpaper(AnnotationCustomWallpaper{QUrl::fromLocalFile(file)});
  }, this);
  stack->addWidget(m_unsplash);

  connect(&m_store, &AnnotationWallpaperStore::recentWallpapersChanged, this, &AnnotationWallpaperFillPicker::refresh);
  connect(&m_store, &AnnotationWallpaperStore::installedWallpapersChanged, this, &AnnotationWallpaperFillPicker::refresh);
  connect(&m_store, &AnnotationWallpaperStore::installingPackIDsChanged, this, &AnnotationWallpaperFillPicker::refresh);
  connect(&m_store, &AnnotationWallpaperStore::packErrorsChanged, this, &AnnotationWallpaperFillPicker::refresh);
  refresh();
}

AnnotationWallpaperFillPicker::~AnnotationWallpaperFillPicker() = default;

bool AnnotationWallpaperFillPicker::isSameWallpaper(const QUrl &a, const QUrl &b) {
  return standardizedWallpaperURL(a) == standardizedWallpaperURL(b);
}

QList<AnnotationCustomWallpaper> AnnotationWallpaperFillPicker::visibleRecentWallpapers(
    const QList<AnnotationCustomWallpaper> &recent, const std::optional<AnnotationCustomWallpaper> &current) {
  QList<AnnotationCustomWallpaper> shown = recent;
  if (current && AnnotationWallpaperStore::isSupportedImageFile(current->url.toLocalFile())) {
    qsizetype found = -1;
    for (qsizetype index = 0; index < shown.size() && found < 0; ++index)
      if (isSameWallpaper(shown.at(index).url, current->url)) found = index;
    if (found < 0) {
      shown.prepend(*current);
    } else if (found >= kVisibleRecentWallpapers) {
      shown.removeAt(found);
      shown.prepend(*current);
    }
  }
  if (shown.size() > kVisibleRecentWallpapers) shown.resize(kVisibleRecentWallpapers);
  return shown;
}

std::optional<AnnotationCustomWallpaper> AnnotationWallpaperFillPicker::currentWallpaper() const {
  const AnnotationBackgroundStyle style = m_callbacks.style ? m_callbacks.style() : AnnotationBackgroundStyle{};
  if (const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&style.fill)) return *wallpaper;
  return m_callbacks.rememberedWallpaper ? m_callbacks.rememberedWallpaper() : std::nullopt;
}

void AnnotationWallpaperFillPicker::chooseWallpaper(const AnnotationCustomWallpaper &wallpaper) {
  if (m_callbacks.onEditorAction) m_callbacks.onEditorAction();
  m_store.addRecentWallpaper(wallpaper.url.toLocalFile());
  if (m_callbacks.onSelectWallpaper) m_callbacks.onSelectWallpaper(wallpaper);
  if (m_callbacks.setStyle) m_callbacks.setStyle(AnnotationBackgroundStyle::customWallpaper(wallpaper));
  refresh();
}

InspectorTile *AnnotationWallpaperFillPicker::makeWallpaperTile(const AnnotationCustomWallpaper &wallpaper,
                                                                QWidget *parent) {
  // The preview decodes while it is shown; the tile paints what it has.
  auto *tile = new InspectorTile(QFileInfo(wallpaper.url.toLocalFile()).completeBaseName(), kWallpaperTileAspect, false,
                                 [this, wallpaper] { chooseWallpaper(wallpaper); }, {}, 8, parent);
  auto *preview = new AnnotationCustomWallpaperPreview(m_previews, tile);
  preview->setFixedSize(0, 0);
  preview->setWallpaper(wallpaper.url, kWallpaperTilePixels);
  connect(preview, &AnnotationCustomWallpaperPreview::imageChanged, tile, qOverload<>(&QWidget::update));
  tile->setContent([preview = QPointer(preview), tile](QPainter &painter, const QRectF &picture) {
    if (!preview) return;
    AnnotationCustomWallpaperPreview::paintPreview(painter, picture, preview->image(), preview->didFail(),
                                                   tile->palette());
  });
  const AnnotationBackgroundStyle style = m_callbacks.style ? m_callbacks.style() : AnnotationBackgroundStyle{};
  const auto *selected = std::get_if<AnnotationCustomWallpaper>(&style.fill);
  tile->setSelected(selected && isSameWallpaper(selected->url, wallpaper.url));
  m_tileWallpapers.insert(tile, wallpaper);
  tile->installEventFilter(this);
  return tile;
}

void AnnotationWallpaperFillPicker::fillGrid(QGridLayout *grid, QWidget *holder,
                                             const QList<AnnotationCustomWallpaper> &wallpapers,
                                             QList<InspectorTile *> &tiles) {
  for (const AnnotationCustomWallpaper &wallpaper : wallpapers) {
    InspectorTile *tile = makeWallpaperTile(wallpaper, holder);
    const int index = int(tiles.size());
    grid->addWidget(tile, index / kWallpaperPickerColumns, index % kWallpaperPickerColumns);
    tiles.append(tile);
  }
}

void AnnotationWallpaperFillPicker::refresh() {
  // A tile's own click may land here, so old tiles go once the click is over.
  for (InspectorTile *tile : std::as_const(m_recentTiles)) {
    m_tileWallpapers.remove(tile);
    tile->hide();
    tile->deleteLater();
  }
  m_recentTiles.clear();
  if (m_addTile) {
    m_addTile->hide();
    m_addTile->deleteLater();
  }
  fillGrid(m_recentLayout, m_recentGrid, visibleRecentWallpapers(m_store.recentWallpapers(), currentWallpaper()),
           m_recentTiles);
  m_addTile = new AnnotationDashedAddTile({kWallpaperTileAspect, 1.2, Color::primary().withOpacity(0.18), 13,
                                           QFont::DemiBold, Palette::tertiaryLabel()},
                                          tr("Choose wallpaper"),
                                          [this] {
                                            if (m_callbacks.onEditorAction) m_callbacks.onEditorAction();
                                            if (m_callbacks.onPickWallpaper) m_callbacks.onPickWallpaper();
                                          },
                                          m_recentGrid);
  m_addTile->setAccessibleName(tr("Choose wallpaper"));
  const int index = int(m_recentTiles.size());
  m_recentLayout->addWidget(m_addTile, index / kWallpaperPickerColumns, index % kWallpaperPickerColumns);
  rebuildPacks();
  const auto current = currentWallpaper();
  m_unsplash->setSelectedURL(current ? std::optional<QUrl>(current->url) : std::nullopt);
}

void AnnotationWallpaperFillPicker::rebuildPacks() {
  for (QWidget *section : std::as_const(m_packSections)) {
    for (QObject *child : section->findChildren<InspectorTile *>()) m_tileWallpapers.remove(child);
    section->hide();
    section->deleteLater();
  }
  m_packSections.clear();
  m_packHolder->setVisible(!m_packs.isEmpty());
  for (const AnnotationWallpaperPack &pack : std::as_const(m_packs)) {
    auto *section = new QWidget(m_packHolder);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    const QList<AnnotationCustomWallpaper> installed = m_store.installedWallpapersByPackID().value(pack.id);
    const bool expanded = m_expandedPackIDs.contains(pack.id);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new InspectorGroupLabel(pack.title, section));
    header->addStretch(1);
    if (installed.size() > kFoldedPackWallpapers) {
      QFont font = Font::inspectorLabel();
      font.setWeight(QFont::Medium);
      const QString text = expanded ? tr("Show Less") : tr("Show All %1").arg(installed.size());
      header->addWidget(new WallpaperPackTextButton(text, font, Palette::label(), [this, id = pack.id] {
        if (!m_expandedPackIDs.remove(id)) m_expandedPackIDs.insert(id);
        QMetaObject::invokeMethod(this, &AnnotationWallpaperFillPicker::refresh, Qt::QueuedConnection);
      }, section));
    }
    layout->addLayout(header);

    const QList<AnnotationCustomWallpaper> shown = expanded ? installed : installed.mid(0, kFoldedPackWallpapers);
    if (shown.isEmpty()) {
      layout->addWidget(new WallpaperPackInstallRow(pack, m_store.installingPackIDs().contains(pack.id), [this, pack] {
        m_store.installPack(pack);
      }, section));
      if (const auto error = m_store.packErrorsByID().constFind(pack.id); error != m_store.packErrorsByID().constEnd()) {
        auto *message = new KitLabel(*error, Font::system(10), Color::fixed(Qt::red), section);
        message->setWraps(true);
        layout->addWidget(message);
      }
    } else {
      auto *grid = new QWidget(section);
      auto *gridLayout = new QGridLayout(grid);
      gridLayout->setContentsMargins(0, 0, 0, 0);
      gridLayout->setHorizontalSpacing(7);
      gridLayout->setVerticalSpacing(7);
      for (int column = 0; column < kWallpaperPickerColumns; ++column) gridLayout->setColumnStretch(column, 1);
      QList<InspectorTile *> tiles;
      fillGrid(gridLayout, grid, shown, tiles);
      layout->addWidget(grid);
    }
    auto *credit = new WallpaperPackTextButton(tr("Wallpapers by %1").arg(pack.authorName) + QStringLiteral(" ↗"),
                                               Font::system(10), Color::secondary(),
                                               [url = pack.authorURL] { QDesktopServices::openUrl(url); }, section);
    setPlainToolTip(credit, tr("Open %1 on X").arg(pack.authorName));
    credit->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(credit);
    m_packLayout->addWidget(section);
    m_packSections.insert(pack.id, section);
  }
}

QWidget *AnnotationWallpaperFillPicker::packSection(const QString &packID) const { return m_packSections.value(packID); }

bool AnnotationWallpaperFillPicker::eventFilter(QObject *watched, QEvent *event) {
  const auto wallpaper = m_tileWallpapers.constFind(watched);
  if (wallpaper != m_tileWallpapers.constEnd() && m_callbacks.onPreview) {
    if (event->type() == QEvent::Enter)
      m_callbacks.onPreview(AnnotationBackgroundStyle::customWallpaper(*wallpaper), true);
    if (event->type() == QEvent::Leave)
      m_callbacks.onPreview(AnnotationBackgroundStyle::customWallpaper(*wallpaper), false);
  }
  return QWidget::eventFilter(watched, event);
}
