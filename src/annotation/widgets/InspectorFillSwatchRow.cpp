#include "InspectorFillSwatchRow.h"

#include "annotation/widgets/AnnotationCustomWallpaperPreview.h"
#include "annotation/widgets/BackgroundSwatch.h"
#include "platform/AppWindowSharing.h"
#include "ui/InspectorTile.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kSwatchRowSpacing = 6;
constexpr int kSwatchRowPopoverGap = 6;

}  // namespace

InspectorFillSwatchRow::InspectorFillSwatchRow(const AnnotationBackgroundPickerCollaborators &sources,
                                               QList<AnnotationWallpaperPack> packs, Callbacks callbacks,
                                               QWidget *parent)
    : QWidget(parent), m_sources(sources), m_packs(std::move(packs)),
      m_callbacks(std::move(callbacks)), m_swatches(swatches(AnnotationBackgroundGradient::presets())) {
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(kSwatchRowSpacing);
  grid->setVerticalSpacing(kSwatchRowSpacing);
  for (int column = 0; column < kColumns; ++column) grid->setColumnStretch(column, 1);
  for (const AnnotationBackgroundGradient &gradient : std::as_const(m_swatches)) {
    const AnnotationBackgroundStyle fill = AnnotationBackgroundStyle::gradient(gradient);
    auto *tile = new InspectorTile(
        gradient.displayTitle(), 1, false,
        [this, fill] {
          if (m_callbacks.onEditorAction) m_callbacks.onEditorAction();
          m_callbacks.setStyle(fill);
          refresh();
        },
        [fill](QPainter &painter, const QRectF &rect) { BackgroundSwatch::paint(painter, rect, fill, nullptr); }, 8,
        this);
    tile->installEventFilter(this);
    const int index = int(m_swatchTiles.size());
    grid->addWidget(tile, index / kColumns, index % kColumns);
    m_swatchTiles.append(tile);
  }

  m_more = new InspectorTile(tr("More backgrounds"), 1, false, [this] {
    if (m_callbacks.onEditorAction) m_callbacks.onEditorAction();
    presentPicker();
  }, {}, 8, this);
  // A wallpaper fill draws through a small preview that decodes off the main thread.
  m_moreWallpaper = new AnnotationCustomWallpaperPreview(m_sources.wallpaperPreviews, m_more);
  m_moreWallpaper->setFixedSize(0, 0);
  connect(m_moreWallpaper, &AnnotationCustomWallpaperPreview::imageChanged, m_more, qOverload<>(&QWidget::update));
  m_more->setContent([this](QPainter &painter, const QRectF &picture) {
    const MoreTileLook look = moreTileLook(m_callbacks.style(), m_swatches);
    if (std::holds_alternative<AnnotationCustomWallpaper>(look.swatch.fill))
      AnnotationCustomWallpaperPreview::paintPreview(painter, picture, m_moreWallpaper->image(),
                                                     m_moreWallpaper->didFail(), m_more->palette());
    else
      BackgroundSwatch::paint(painter, picture, look.swatch, m_more);
    const QColor colour = look.whiteEllipsis ? QColor(Qt::white) : Palette::secondaryLabel().resolve(m_more);
    if (look.shadowOpacity > 0) {
      // A one-point soft shadow, centred under the symbol.
      QColor shadow(0, 0, 0, int(255 * look.shadowOpacity / 4));
      for (const QPointF offset : {QPointF(-0.5, 0), QPointF(0.5, 0), QPointF(0, -0.5), QPointF(0, 0.5)})
        SymbolImage::paint(painter, QStringLiteral("ellipsis"), picture.center() + offset, 10, shadow, QFont::Bold);
    }
    SymbolImage::paint(painter, QStringLiteral("ellipsis"), picture.center(), 10, colour, QFont::Bold);
  });
  const int index = int(m_swatchTiles.size());
  grid->addWidget(m_more, index / kColumns, index % kColumns);
  refresh();
}

QList<AnnotationBackgroundGradient> InspectorFillSwatchRow::swatches(const QList<AnnotationBackgroundGradient> &presets) {
  return presets.mid(0, kSwatchCount);
}

InspectorFillSwatchRow::MoreTileLook InspectorFillSwatchRow::moreTileLook(
    const AnnotationBackgroundStyle &style, const QList<AnnotationBackgroundGradient> &swatches) {
  const auto *gradient = std::get_if<AnnotationBackgroundGradient>(&style.fill);
  const bool isSwatch = gradient && swatches.contains(*gradient);
  const bool isNone = style == AnnotationBackgroundStyle::none();
  MoreTileLook look;
  look.selected = !isSwatch;
  look.swatch = isSwatch ? AnnotationBackgroundStyle::none() : style;
  look.whiteEllipsis = !isSwatch && !isNone;
  look.shadowOpacity = isSwatch ? 0 : 0.5;
  return look;
}

void InspectorFillSwatchRow::refresh() {
  const AnnotationBackgroundStyle style = m_callbacks.style();
  for (int index = 0; index < m_swatchTiles.size(); ++index)
    m_swatchTiles.at(index)->setSelected(style == AnnotationBackgroundStyle::gradient(m_swatches.at(index)));
  const MoreTileLook look = moreTileLook(style, m_swatches);
  m_more->setSelected(look.selected);
  if (const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&look.swatch.fill))
    m_moreWallpaper->setWallpaper(wallpaper->url, BackgroundSwatch::kWallpaperMaxPixelSize);
  m_more->update();
  if (m_popover) m_popover->refresh();
}

void InspectorFillSwatchRow::presentPicker() {
  if (isPickerPresented()) return;
  // One closed a moment ago may still wait for its deletion.
  delete m_popup.data();
  // A popup child of this row: it closes on a click outside or Escape, and with the window.
  auto *popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  AppWindowSharing::markOwnWindow(popup);
  BackgroundPickerPopover::Callbacks callbacks;
  callbacks.style = m_callbacks.style;
  callbacks.setStyle = [this](const AnnotationBackgroundStyle &style) {
    m_callbacks.setStyle(style);
    refresh();
  };
  callbacks.rememberedWallpaper = [] { return std::optional<AnnotationCustomWallpaper>(); };
  callbacks.onPickWallpaper = [this] {
    // The popover is closing when the host's file chooser opens.
    dismissPicker();
    if (m_callbacks.onPickWallpaper) m_callbacks.onPickWallpaper();
  };
  callbacks.onSelectWallpaper = [](const AnnotationCustomWallpaper &) {};
  callbacks.onPreview = m_callbacks.onPreview;
  callbacks.onEndPreview = m_callbacks.onEndPreview;
  m_popover = new BackgroundPickerPopover(m_sources, m_packs, std::move(callbacks), popup);
  auto *layout = new QVBoxLayout(popup);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_popover);
  popup->setFixedSize(BackgroundPickerPopover::kSize);
  // On the leading side of the tile, kept on the tile's screen.
  const QPoint tileTopLeft = m_more->mapToGlobal(QPoint(0, 0));
  QPoint at(tileTopLeft.x() - kSwatchRowPopoverGap - popup->width(),
            tileTopLeft.y() + m_more->height() / 2 - popup->height() / 2);
  if (const QScreen *screen = m_more->screen()) {
    const QRect area = screen->availableGeometry();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popup->height())));
  }
  popup->move(at);
  m_popup = popup;
  popup->show();
}

void InspectorFillSwatchRow::dismissPicker() {
  if (m_popup) m_popup->close();
  m_popup = nullptr;
}

bool InspectorFillSwatchRow::eventFilter(QObject *watched, QEvent *event) {
  const auto index = m_swatchTiles.indexOf(static_cast<InspectorTile *>(watched));
  if (index >= 0 && m_callbacks.onPreview) {
    const AnnotationBackgroundStyle fill = AnnotationBackgroundStyle::gradient(m_swatches.at(index));
    if (event->type() == QEvent::Enter) m_callbacks.onPreview(fill, true);
    if (event->type() == QEvent::Leave) m_callbacks.onPreview(fill, false);
  }
  return QWidget::eventFilter(watched, event);
}
