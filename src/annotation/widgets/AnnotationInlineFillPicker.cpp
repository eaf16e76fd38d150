#include "AnnotationInlineFillPicker.h"

#include "annotation/AnnotationWallpaperStore.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorTile.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"
#include "annotation/widgets/BackgroundSwatch.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QEvent>
#include <QPointer>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kFillColumns = 6;

}  // namespace

QString fillLibraryTitle(AnnotationBackgroundFillLibrary library) {
  switch (library) {
  case AnnotationBackgroundFillLibrary::color: return AnnotationInlineFillPicker::tr("Color");
  case AnnotationBackgroundFillLibrary::gradient: return AnnotationInlineFillPicker::tr("Gradient");
  case AnnotationBackgroundFillLibrary::wallpaper: return AnnotationInlineFillPicker::tr("Wallpaper");
  }
  return {};
}

AnnotationInlineFillPicker::AnnotationInlineFillPicker(AnnotationColorPanelBridge &colorPanel, Callbacks callbacks,
                                                       QWidget *parent)
    : QWidget(parent), m_colorPanel(colorPanel), m_callbacks(std::move(callbacks)) {
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(10);
  m_libraries = new InspectorSegmented(
      {QVariant::fromValue(AnnotationBackgroundFillLibrary::color), QVariant::fromValue(AnnotationBackgroundFillLibrary::gradient),
       QVariant::fromValue(AnnotationBackgroundFillLibrary::wallpaper)},
      [this](const QVariant &o) { return o.value<AnnotationBackgroundFillLibrary>() == library(); },
      [this](const QVariant &o) { selectLibrary(o.value<AnnotationBackgroundFillLibrary>()); },
      [](const QVariant &o) { return fillLibraryTitle(o.value<AnnotationBackgroundFillLibrary>()); }, 26, true);
  stack->addWidget(m_libraries);
  m_grid = new QWidget(this);
  m_gridLayout = new QGridLayout(m_grid);
  m_gridLayout->setContentsMargins(0, 0, 0, 0);
  m_gridLayout->setHorizontalSpacing(7);
  m_gridLayout->setVerticalSpacing(7);
  stack->addWidget(m_grid);
  rebuildTiles();
}

AnnotationBackgroundFillLibrary AnnotationInlineFillPicker::library() const {
  if (m_chosen) return *m_chosen;
  const AnnotationBackgroundStyle style = m_callbacks.style();
  if (std::holds_alternative<AnnotationBackgroundColor>(style.fill)) return AnnotationBackgroundFillLibrary::color;
  if (std::holds_alternative<AnnotationCustomWallpaper>(style.fill)) return AnnotationBackgroundFillLibrary::wallpaper;
  return AnnotationBackgroundFillLibrary::gradient;
}

void AnnotationInlineFillPicker::selectLibrary(AnnotationBackgroundFillLibrary chosen) {
  if (m_callbacks.onEditorAction) m_callbacks.onEditorAction();
  m_chosen = chosen;
  switch (chosen) {
  case AnnotationBackgroundFillLibrary::color:
    if (!AnnotationBackgroundColor::plainPresets().isEmpty())
      m_callbacks.setStyle(AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::plainPresets().first()));
    break;
  case AnnotationBackgroundFillLibrary::gradient:
    if (!AnnotationBackgroundGradient::presets().isEmpty())
      m_callbacks.setStyle(AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().first()));
    break;
  case AnnotationBackgroundFillLibrary::wallpaper:
  {
    auto wallpaper = m_callbacks.rememberedWallpaper ? m_callbacks.rememberedWallpaper() : std::nullopt;
    if (!wallpaper && m_callbacks.recentWallpapers)
      if (const QList<AnnotationCustomWallpaper> recent = m_callbacks.recentWallpapers(); !recent.isEmpty())
        wallpaper = recent.first();
    // Only a wallpaper whose file is still a supported image comes back.
    if (wallpaper && AnnotationWallpaperStore::isSupportedImageFile(wallpaper->url.toLocalFile()))
      m_callbacks.setStyle(AnnotationBackgroundStyle::customWallpaper(*wallpaper));
    break;
  }
  }
  refresh();
}

InspectorTile *AnnotationInlineFillPicker::addTile(const QString &title, const AnnotationBackgroundStyle &fill,
                                                   bool hovers, std::function<void(QPainter &, const QRectF &)> content) {
  auto *tile = new InspectorTile(
      title, 1, m_callbacks.style() == fill,
      [this, fill] {
        if (m_callbacks.onEditorAction) m_callbacks.onEditorAction();
        m_callbacks.setStyle(fill);
        refresh();
      },
      std::move(content), 8, m_grid);
  const int index = int(m_tiles.size());
  m_gridLayout->addWidget(tile, index / kFillColumns, index % kFillColumns);
  m_tiles.append(tile);
  m_tileFills.insert(tile, fill);
  if (hovers) tile->installEventFilter(this);
  return tile;
}

void AnnotationInlineFillPicker::rebuildTiles() {
  m_shown = library();
  qDeleteAll(m_tiles);
  m_tiles.clear();
  m_tileFills.clear();
  if (m_wallpaperPage) m_wallpaperPage->setVisible(*m_shown == AnnotationBackgroundFillLibrary::wallpaper);
  m_grid->setVisible(!m_wallpaperPage || *m_shown != AnnotationBackgroundFillLibrary::wallpaper);
  if (m_wallpaperPage && *m_shown == AnnotationBackgroundFillLibrary::wallpaper) return;
  switch (*m_shown) {
  case AnnotationBackgroundFillLibrary::color:
    for (const AnnotationBackgroundColor &colour : AnnotationBackgroundColor::plainPresets())
      addTile(colour.displayTitle(), AnnotationBackgroundStyle::solid(colour), true,
              [colour](QPainter &painter, const QRectF &rect) {
                BackgroundSwatch::paint(painter, rect, AnnotationBackgroundStyle::solid(colour), nullptr);
              });
    {
      auto *custom = makeCustomBackgroundColorTile(m_colorPanel, m_callbacks, [this] { refresh(); }, this, m_grid);
      const int index = int(m_tiles.size());
      m_gridLayout->addWidget(custom, index / kFillColumns, index % kFillColumns);
      m_tiles.append(custom);
    }
    break;
  case AnnotationBackgroundFillLibrary::gradient:
    for (const AnnotationBackgroundGradient &gradient : AnnotationBackgroundGradient::presets())
      addTile(gradient.displayTitle(), AnnotationBackgroundStyle::gradient(gradient), true,
              [gradient](QPainter &painter, const QRectF &rect) {
                BackgroundSwatch::paint(painter, rect, AnnotationBackgroundStyle::gradient(gradient), nullptr);
              });
    break;
  case AnnotationBackgroundFillLibrary::wallpaper: {
    if (const auto remembered = m_callbacks.rememberedWallpaper ? m_callbacks.rememberedWallpaper() : std::nullopt) {
      QImageReader reader(remembered->url.toLocalFile());
      reader.setAutoTransform(true);
      const QSize full = reader.size();
      if (full.isValid()) reader.setScaledSize(full.scaled(96, 96, Qt::KeepAspectRatioByExpanding));
      const QImage thumbnail = reader.read();
      addTile(QFileInfo(remembered->url.toLocalFile()).fileName(), AnnotationBackgroundStyle::customWallpaper(*remembered),
              true, [thumbnail](QPainter &painter, const QRectF &rect) {
                if (thumbnail.isNull()) return;
                const QSizeF size = QSizeF(thumbnail.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
                painter.drawImage(QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size), thumbnail);
              });
    }
    auto *add = new InspectorTile(
        tr("Add wallpaper"), 1, false,
        [this] {
          if (m_callbacks.onEditorAction) m_callbacks.onEditorAction();
          if (m_callbacks.onPickWallpaper) m_callbacks.onPickWallpaper();
        },
        [add = QPointer<QWidget>(m_grid)](QPainter &painter, const QRectF &rect) {
          SymbolImage::paint(painter, QStringLiteral("plus"), rect.center(), 12,
                             Palette::secondaryLabel().resolve(add.data()), QFont::Medium);
        },
        8, m_grid);
    const int index = int(m_tiles.size());
    m_gridLayout->addWidget(add, index / kFillColumns, index % kFillColumns);
    m_tiles.append(add);
    break;
  }
  }
  addTile(tr("No background"), AnnotationBackgroundStyle{}, true,
          [grid = QPointer<QWidget>(m_grid)](QPainter &painter, const QRectF &rect) {
            BackgroundSwatch::paint(painter, rect, AnnotationBackgroundStyle::none(), grid.data());
          });
}

void AnnotationInlineFillPicker::setWallpaperPage(QWidget *page) {
  delete m_wallpaperPage;
  m_wallpaperPage = page;
  if (page) static_cast<QVBoxLayout *>(layout())->addWidget(page);
  rebuildTiles();
}

void AnnotationInlineFillPicker::refresh() {
  if (library() != m_shown) rebuildTiles();
  const AnnotationBackgroundStyle style = m_callbacks.style();
  for (InspectorTile *tile : m_tiles)
    if (const auto fill = m_tileFills.constFind(tile); fill != m_tileFills.constEnd()) tile->setSelected(*fill == style);
  m_libraries->update();
  for (QWidget *segment : m_libraries->segments()) segment->update();
}

bool AnnotationInlineFillPicker::eventFilter(QObject *watched, QEvent *event) {
  const auto fill = m_tileFills.constFind(watched);
  if (fill != m_tileFills.constEnd() && m_callbacks.onPreview) {
    if (event->type() == QEvent::Enter) m_callbacks.onPreview(*fill, true);
    if (event->type() == QEvent::Leave) m_callbacks.onPreview(*fill, false);
  }
  return QWidget::eventFilter(watched, event);
}

InspectorCustomBackgroundColorTile *makeCustomBackgroundColorTile(AnnotationColorPanelBridge &colorPanel,
                                                                  const AnnotationInlineFillPicker::Callbacks &callbacks,
                                                                  std::function<void()> afterChange, QWidget *owner,
                                                                  QWidget *parent) {
  return new InspectorCustomBackgroundColorTile(
      [style = callbacks.style]() -> QColor {
        const AnnotationBackgroundStyle current = style();
        if (const auto *solid = std::get_if<AnnotationBackgroundColor>(&current.fill)) return solid->color();
        return Qt::black;
      },
      // The chooser outlives the picker; colours picked after it went are dropped.
      [&colorPanel, owner = QPointer<QWidget>(owner)](const QColor &current,
                                                      std::function<void(const QColor &)> onChange) {
        colorPanel.present(current, [owner, onChange](const QColor &picked) {
          if (owner) onChange(picked);
        });
      },
      [onEditorAction = callbacks.onEditorAction] {
        if (onEditorAction) onEditorAction();
      },
      [setStyle = callbacks.setStyle, afterChange = std::move(afterChange)](const QColor &chosen) {
        setStyle(AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::custom(chosen)));
        if (afterChange) afterChange();
      },
      parent);
}
