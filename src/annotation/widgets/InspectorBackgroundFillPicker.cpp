#include "InspectorBackgroundFillPicker.h"

#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/UnsplashBrowser.h"
#include "annotation/widgets/BackgroundSwatch.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorTile.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kBackgroundPickerSwatchSpacing = 6;

}  // namespace

InspectorBackgroundFillPicker::InspectorBackgroundFillPicker(const AnnotationBackgroundPickerCollaborators &sources,
                                                             QList<AnnotationWallpaperPack> packs,
                                                             std::optional<AnnotationBackgroundFillLibrary> only,
                                                             Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(16);
  for (const AnnotationBackgroundFillLibrary library :
       {AnnotationBackgroundFillLibrary::color, AnnotationBackgroundFillLibrary::gradient,
        AnnotationBackgroundFillLibrary::wallpaper}) {
    if (only && *only != library) continue;
    m_libraries.append(library);
    if (library == AnnotationBackgroundFillLibrary::wallpaper) {
      // The wallpaper page has its own "Recent" caption and no group title.
      m_wallpapers = new AnnotationWallpaperFillPicker(sources.wallpapers, sources.unsplash, sources.wallpaperPreviews,
                                                      std::move(packs), m_callbacks, this);
      stack->addWidget(m_wallpapers);
    } else {
      stack->addWidget(makeSwatchGroup(sources.colorPanel, library));
    }
  }
  stack->addStretch(1);
  refresh();
}

InspectorBackgroundFillPicker *InspectorBackgroundFillPicker::forModel(
    const AnnotationBackgroundPickerCollaborators &sources, AnnotationEditorModel &model, std::optional<AnnotationBackgroundFillLibrary> only,
    std::function<void()> onEditorAction, std::function<void()> onPickWallpaper) {
  Callbacks callbacks;
  callbacks.style = [&model] { return model.backgroundSettings().style; };
  callbacks.setStyle = [&model](const AnnotationBackgroundStyle &style) {
    AnnotationBackgroundSettings settings = model.backgroundSettings();
    settings.style = style;
    (void)model.setBackgroundSettings(settings);
  };
  callbacks.rememberedWallpaper = [&model] { return model.backgroundSettings().customWallpaper; };
  callbacks.onEditorAction = std::move(onEditorAction);
  callbacks.onPickWallpaper = std::move(onPickWallpaper);
  callbacks.onSelectWallpaper = [&model](const AnnotationCustomWallpaper &wallpaper) {
    AnnotationBackgroundSettings settings = model.backgroundSettings();
    settings.customWallpaper = wallpaper;
    (void)model.setBackgroundSettings(settings);
  };
  callbacks.onPreview = [&model](const AnnotationBackgroundStyle &style, bool hovering) {
    model.previewBackground(style, hovering);
  };
  auto *picker = new InspectorBackgroundFillPicker(sources, AnnotationWallpaperPack::builtIn(), only, std::move(callbacks));
  // Only the fill and the remembered wallpaper change what the page shows; a dragged slider does not.
  connect(&model, &AnnotationEditorModel::changed, picker,
          [picker, &model, shown = std::pair(model.backgroundSettings().style,
                                             model.backgroundSettings().customWallpaper)](
              AnnotationEditorModel::Property property) mutable {
            if (property != AnnotationEditorModel::Property::backgroundSettings) return;
            auto now = std::pair(model.backgroundSettings().style, model.backgroundSettings().customWallpaper);
            if (now == shown) return;
            shown = std::move(now);
            picker->refresh();
          });
  return picker;
}

QWidget *InspectorBackgroundFillPicker::makeSwatchGroup(AnnotationColorPanelBridge &colorPanel,
                                                        AnnotationBackgroundFillLibrary library) {
  auto *group = new QWidget(this);
  auto *stack = new QVBoxLayout(group);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(7);
  stack->addWidget(new InspectorGroupLabel(fillLibraryTitle(library), group));
  auto *grid = new QWidget(group);
  auto *layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(kBackgroundPickerSwatchSpacing);
  layout->setVerticalSpacing(kBackgroundPickerSwatchSpacing);
  for (int column = 0; column < kSwatchColumns; ++column) layout->setColumnStretch(column, 1);
  QList<QWidget *> tiles;
  if (library == AnnotationBackgroundFillLibrary::color) {
    for (const AnnotationBackgroundColor &colour : AnnotationBackgroundColor::plainPresets()) {
      InspectorTile *tile = makeFillTile(colour.displayTitle(), AnnotationBackgroundStyle::solid(colour), grid);
      m_colorTiles.append(tile);
      tiles.append(tile);
    }
    m_customColor = makeCustomBackgroundColorTile(colorPanel, m_callbacks, [this] { refresh(); }, this, grid);
    tiles.append(m_customColor);
  } else {
    // The gradient's own title names the tile here, as the stored gradient is shown whole.
    for (const AnnotationBackgroundGradient &gradient : AnnotationBackgroundGradient::presets()) {
      InspectorTile *tile = makeFillTile(gradient.title, AnnotationBackgroundStyle::gradient(gradient), grid);
      m_gradientTiles.append(tile);
      tiles.append(tile);
    }
  }
  for (int index = 0; index < tiles.size(); ++index)
    layout->addWidget(tiles.at(index), index / kSwatchColumns, index % kSwatchColumns);
  stack->addWidget(grid);
  return group;
}

InspectorTile *InspectorBackgroundFillPicker::makeFillTile(const QString &title, const AnnotationBackgroundStyle &fill,
                                                           QWidget *parent) {
  auto *tile = new InspectorTile(
      title, 1, false,
      [this, fill] {
        if (m_callbacks.onEditorAction) m_callbacks.onEditorAction();
        m_callbacks.setStyle(fill);
        refresh();
      },
      [fill](QPainter &painter, const QRectF &rect) { BackgroundSwatch::paint(painter, rect, fill, nullptr); }, 8,
      parent);
  m_tileFills.insert(tile, fill);
  tile->installEventFilter(this);
  return tile;
}

void InspectorBackgroundFillPicker::refresh() {
  const AnnotationBackgroundStyle style = m_callbacks.style();
  bool presetSelected = false;
  for (auto fill = m_tileFills.constBegin(); fill != m_tileFills.constEnd(); ++fill) {
    const bool selected = fill.value() == style;
    presetSelected = presetSelected || selected;
    static_cast<InspectorTile *>(fill.key())->setSelected(selected);
  }
  if (m_customColor)
    m_customColor->setSelected(!presetSelected && std::holds_alternative<AnnotationBackgroundColor>(style.fill));
  if (m_wallpapers) m_wallpapers->refresh();
}

bool InspectorBackgroundFillPicker::eventFilter(QObject *watched, QEvent *event) {
  const auto fill = m_tileFills.constFind(watched);
  if (fill != m_tileFills.constEnd() && m_callbacks.onPreview) {
    if (event->type() == QEvent::Enter) m_callbacks.onPreview(*fill, true);
    if (event->type() == QEvent::Leave) m_callbacks.onPreview(*fill, false);
  }
  return QWidget::eventFilter(watched, event);
}
