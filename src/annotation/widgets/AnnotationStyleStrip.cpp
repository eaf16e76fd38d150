#include "AnnotationStyleStrip.h"

#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationLog.h"
#include "annotation/widgets/AnnotationDashedAddTile.h"
#include "annotation/widgets/AnnotationStylePreview.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "platform/AppWindowSharing.h"
#include "platform/BackgroundPriority.h"
#include "platform/AtomicFile.h"
#include "platform/FutureContinuation.h"
#include "ui/AppearanceScope.h"
#include "ui/DynamicColor.h"
#include "ui/Font.h"
#include "ui/InspectorFieldChrome.h"
#include "ui/InspectorPopover.h"
#include "ui/PopupPlacement.h"
#include "ui/InspectorTile.h"
#include "ui/KitButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kStyleStripCellSpacing = 3;
constexpr qsizetype kStyleNameLimit = AnnotationBackgroundPresetStore::kMaximumNameLength;

QString styleStripFilter() {
  return AnnotationStyleStrip::tr("Screenshot styles (*.%1)").arg(AnnotationBackgroundPresetTransferFile::kExtension);
}

// The first `limit` user-perceived characters of `text`.
QString styleStripLeadingCharacters(const QString &text, qsizetype limit) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() >= 0) {
    if (++count == limit) return text.left(finder.position());
  }
  return text;
}

// The "ellipsis" button of the header.
class StyleStripMenuButton final : public KitButton {
public:
  explicit StyleStripMenuButton(QWidget *parent) : KitButton(parent) {
    setFixedSize(24, 20);
    setCursor(Qt::PointingHandCursor);
    setPlainToolTip(this, AnnotationStyleStrip::tr("Import or export styles"));
    setAccessibleName(AnnotationStyleStrip::tr("Import or export styles"));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    SymbolImage::paint(painter, QStringLiteral("ellipsis"), QRectF(rect()).center(), 11,
                       Palette::secondaryLabel().resolve(isDark()), QFont::DemiBold);
  }
};

// The 4-point dot of the style used for new screenshots.
class StyleStripActiveDot final : public QWidget {
public:
  explicit StyleStripActiveDot(QWidget *parent) : QWidget(parent) {
    setFixedSize(4, 4);
    setPlainToolTip(this, AnnotationStyleStrip::tr("Used for new screenshots"));
    AppearanceScope::repaintOnChange(this);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::label().resolve(this));
    painter.drawEllipse(QRectF(rect()));
  }
};

QMessageBox *styleStripMessageBox(QWidget *parent, const QString &title, const QString &message) {
  // The title also heads the box, since the window title is easy to miss.
  auto *box = new QMessageBox(QMessageBox::NoIcon, title, title, QMessageBox::NoButton, parent);
  box->setInformativeText(message);
  box->setTextFormat(Qt::PlainText);
  if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    informative->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  AppWindowSharing::markOwnWindow(box);
  return box;
}

}  // namespace

AnnotationStyleStrip::AnnotationStyleStrip(AnnotationEditorModel &model, AnnotationBackgroundPresetStore &presetStore,
                                           AnnotationWallpaperPreviewCache &wallpaperPreviews,
                                           std::function<void()> onEditorAction, QWidget *parent)
    : QWidget(parent), m_model(model), m_store(presetStore), m_wallpaperPreviews(wallpaperPreviews),
      m_onEditorAction(std::move(onEditorAction)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto *header = new QHBoxLayout;
  header->setSpacing(6);
  auto *title = new KitLabel(tr("Styles"), Font::inspectorSectionHeader(), Palette::label(), this);
  title->setMinimumHeight(20);
  header->addWidget(title);
  header->addStretch(1);
  m_menuButton = new StyleStripMenuButton(this);
  connect(m_menuButton, &QAbstractButton::clicked, this, [this] {
    QMenu *menu = makeHeaderMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
  });
  header->addWidget(m_menuButton);
  column->addLayout(header);

  // A library of a newer version can be applied but not changed; say so
  // rather than let changes look done.
  m_readOnlyNotice = new KitLabel(AnnotationBackgroundPresetStore::readOnlyNotice(), Font::system(10),
                                  Palette::secondaryLabel(), this);
  m_readOnlyNotice->setWraps(true);
  m_readOnlyNotice->setObjectName(QStringLiteral("StylesReadOnlyNotice"));
  m_readOnlyNotice->setVisible(!m_store.isWritable());
  column->addWidget(m_readOnlyNotice);

  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  m_row = new QWidget;
  m_row->setAutoFillBackground(false);
  m_rowLayout = new QHBoxLayout(m_row);
  m_rowLayout->setContentsMargins(0, 1, 0, 1);
  m_rowLayout->setSpacing(kStyleStripCellSpacing);
  m_rowLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll->setWidget(m_row);
  scroll->viewport()->installEventFilter(this);
  m_scroll = scroll;
  m_row->setAutoFillBackground(false);  // setWidget turned it on
  column->addWidget(scroll);

  connect(&m_store, &AnnotationBackgroundPresetStore::presetsChanged, this, &AnnotationStyleStrip::rebuild);
  connect(&m_store, &AnnotationBackgroundPresetStore::activePresetIDChanged, this, &AnnotationStyleStrip::refreshMarks);
  connect(&m_model, &AnnotationEditorModel::changed, this, [this](AnnotationEditorModel::Property property) {
    using Property = AnnotationEditorModel::Property;
    switch (property) {
    case Property::sourceURL:
      setEnabled(m_model.sourceURL().has_value());
      reloadThumbnail();
      break;
    case Property::imageSize:
    case Property::backgroundSettings:
    case Property::appliedBackgroundPresetID:
      refreshMarks();
      if (m_nameEditor) refreshNameEditor();
      break;
    default: break;
    }
  });
  setEnabled(m_model.sourceURL().has_value());
  rebuild();
  reloadThumbnail();
}

AnnotationStyleStrip::~AnnotationStyleStrip() {
  // Their destroyed() handlers read this strip, so they go while it is whole.
  delete m_nameEditor.data();
  delete m_deleteBox.data();
  delete m_alertBox.data();
}

bool AnnotationStyleStrip::eventFilter(QObject *watched, QEvent *event) {
  // A plain wheel scrolls the row sideways while it has more cells than room.
  if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint delta = wheel->angleDelta();
    if (bar->maximum() > 0 && delta.y() != 0 && std::abs(delta.y()) > std::abs(delta.x())) {
      bar->setValue(bar->value() - delta.y() / 4);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// MARK: marks

bool AnnotationStyleStrip::isApplied(const AnnotationBackgroundPreset &preset) const {
  return m_model.appliedBackgroundPresetID() == preset.id &&
         presetComparable(preset.background.live()) == presetComparable(m_model.backgroundSettings());
}

bool AnnotationStyleStrip::isActive(const AnnotationBackgroundPreset &preset) const {
  const auto active = m_store.activePreset();
  return active && active->id == preset.id;
}

bool AnnotationStyleStrip::isWallpaperMissing(const AnnotationBackgroundPreset &preset) { return !preset.isUsable(); }

double AnnotationStyleStrip::contentAspect() const {
  const QSize size = m_model.imageSize();
  return size.width() > 0 && size.height() > 0 ? double(size.width()) / double(size.height()) : 1.6;
}

// MARK: cells

InspectorTile *AnnotationStyleStrip::tile(const QUuid &id) const {
  for (auto it = m_tileIDs.constBegin(); it != m_tileIDs.constEnd(); ++it)
    if (it.value() == id) return it.key();
  return nullptr;
}

QWidget *AnnotationStyleStrip::makeCell(const AnnotationBackgroundPreset &preset) {
  auto *cell = new QWidget(m_row);
  cell->setFixedWidth(kCellWidth);
  auto *stack = new QVBoxLayout(cell);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(4);
  const QUuid id = preset.id;
  auto *tile = new InspectorTile(
      preset.name, kTileAspect, false, [this, id] { clickPreset(id); },
      [this, id](QPainter &painter, const QRectF &picture) {
        const auto current = m_store.preset(id);
        if (!current) return;
        const AnnotationStylePreview preview{current->background.live(), m_thumbnail, contentAspect()};
        std::optional<QImage> wallpaper;
        if (const auto *file = std::get_if<AnnotationCustomWallpaper>(&preview.settings.style.fill))
          wallpaper = tileWallpaper(file->url);
        preview.paint(painter, picture, Color::primary().resolve(AppearanceScope::isDark(this)), wallpaper);
        if (isWallpaperMissing(*current)) {
          painter.fillRect(picture, QColor(0, 0, 0, 115));
          SymbolImage::paint(painter, QStringLiteral("exclamationmark.triangle.fill"), picture.center(), 12, Qt::white,
                             QFont::DemiBold);
        }
      },
      8, cell);
  tile->setFixedSize(kCellWidth, tile->heightForWidth(kCellWidth));
  tile->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tile, &QWidget::customContextMenuRequested, this, [this, tile, id](const QPoint &position) {
    QMenu *menu = makeTileMenu(id, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(tile->mapToGlobal(position));
  });
  stack->addWidget(tile);

  auto *nameRow = new QHBoxLayout;
  nameRow->setContentsMargins(2, 0, 2, 0);
  nameRow->setSpacing(3);
  auto *dot = new StyleStripActiveDot(cell);
  nameRow->addWidget(dot, 0, Qt::AlignVCenter);
  auto *name = new KitLabel(preset.name, Font::system(10), Palette::secondaryLabel(), cell);
  name->setElideMode(Qt::ElideRight);
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  nameRow->addWidget(name, 1);
  stack->addLayout(nameRow);

  m_tiles.append(tile);
  m_tileIDs.insert(tile, id);
  m_nameLabels.insert(id, name);
  m_activeDots.insert(id, dot);
  return cell;
}

void AnnotationStyleStrip::rebuild() {
  // A style saved anew may name a file replaced in place.
  m_tileWallpapers.clear();
  ++m_tileWallpaperGeneration;
  // A tile's own click can land here, so old cells go once it is over.
  for (QWidget *cell : std::as_const(m_cells)) {
    m_rowLayout->removeWidget(cell);
    cell->hide();
    cell->deleteLater();
  }
  m_cells.clear();
  m_tiles.clear();
  m_tileIDs.clear();
  m_nameLabels.clear();
  m_activeDots.clear();
  for (const AnnotationBackgroundPreset &preset : m_store.presets()) {
    QWidget *cell = makeCell(preset);
    m_rowLayout->addWidget(cell);
    m_cells.append(cell);
  }

  auto *addCell = new QWidget(m_row);
  addCell->setFixedWidth(kCellWidth);
  auto *addStack = new QVBoxLayout(addCell);
  addStack->setContentsMargins(0, 0, 0, 0);
  addStack->setSpacing(4);
  AnnotationDashedAddTile::Look look{kTileAspect, 1.5, Palette::tertiaryLabel(), 11, QFont::Bold,
                                     Palette::secondaryLabel()};
  m_addTile = new AnnotationDashedAddTile(std::move(look), tr("Save this look as a style"), [this] { openNameEditor(); },
                                          addCell);
  m_addTile->setAccessibleName(tr("Save Style"));
  m_addTile->setFixedSize(kCellWidth, m_addTile->heightForWidth(kCellWidth));
  addStack->addWidget(m_addTile);
  auto *caption = new KitLabel(tr("Save"), Font::system(10), Palette::secondaryLabel(), addCell);
  caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  addStack->addWidget(caption);
  addCell->setEnabled(m_store.isWritable());
  if (!m_store.isWritable()) setPlainToolTip(addCell, AnnotationBackgroundPresetStore::readOnlyNotice());
  m_rowLayout->addWidget(addCell);
  m_cells.append(addCell);
  refreshMarks();
}

void AnnotationStyleStrip::refreshMarks() {
  for (auto it = m_tileIDs.constBegin(); it != m_tileIDs.constEnd(); ++it) {
    const auto preset = m_store.preset(it.value());
    if (!preset) continue;
    const bool applied = isApplied(*preset);
    const bool missing = isWallpaperMissing(*preset);
    it.key()->setSelected(applied);
    it.key()->update();
    setPlainToolTip(it.key()->parentWidget(),
                    missing ? tr("%1’s wallpaper can’t be found").arg(preset->name) : preset->name);
    if (KitLabel *name = m_nameLabels.value(preset->id))
      name->setFont(Font::system(10, applied ? QFont::DemiBold : QFont::Normal));
    if (QWidget *dot = m_activeDots.value(preset->id)) dot->setVisible(isActive(*preset));
    if (applied) {
      // Once laid out, the applied cell is brought into view (an import may add it past the edge).
      QMetaObject::invokeMethod(this, [this, cell = QPointer<QWidget>(it.key()->parentWidget())] {
        if (cell && m_scroll) m_scroll->ensureWidgetVisible(cell, 0, 0);
      }, Qt::QueuedConnection);
    }
  }
}

// MARK: applying

void AnnotationStyleStrip::clickPreset(const QUuid &id) {
  if (!isEnabled()) return;
  const auto preset = m_store.preset(id);
  if (!preset) return;
  if (isWallpaperMissing(*preset)) {
    if (m_store.isWritable()) requestDeletion(*preset);
    return;
  }
  if (m_onEditorAction) m_onEditorAction();
  applyPreset(*preset);
}

void AnnotationStyleStrip::applyPreset(const AnnotationBackgroundPreset &preset) {
  const auto apply = [this, &preset] {
    if (const auto applied = m_model.setBackgroundSettings(preset.background.live()); !applied)
      logWarning(lcAnnotation, QStringLiteral("A saved style could not be applied: ") + applied.errorMessage());
    m_model.setAppliedBackgroundPresetID(preset.id);
  };
  if (showLookChange)
    showLookChange(apply);
  else
    apply();
}

// MARK: saving

void AnnotationStyleStrip::openNameEditor() {
  if (!isEnabled() || !m_store.isWritable()) return;
  if (m_onEditorAction) m_onEditorAction();
  m_draftName.clear();
  // A popover closed a moment ago may still wait for its deletion.
  if (m_nameEditor) delete m_nameEditor.data();
  auto *popup = new QWidget(this, Qt::Popup);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  AppWindowSharing::markOwnWindow(popup);
  auto *content = new QWidget;
  auto *stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(6);
  m_nameField = new QLineEdit;
  m_nameField->setPlaceholderText(tr("Style name"));
  m_nameField->setFont(Font::inspectorValue());
  m_nameField->setFrame(false);
  m_nameField->setTextMargins(10, 0, 10, 0);
  m_nameField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString &text) { setDraftName(text); });
  connect(m_nameField, &QLineEdit::returnPressed, this, [this] { savePreset(); });
  stack->addWidget(new InspectorField(m_nameField, 32, 8));
  m_nameWarningRow = new QWidget;
  auto *warningRow = new QHBoxLayout(m_nameWarningRow);
  warningRow->setContentsMargins(0, 0, 0, 0);
  warningRow->setSpacing(4);
  m_nameWarningIcon = new QLabel;
  warningRow->addWidget(m_nameWarningIcon, 0, Qt::AlignTop);
  m_nameWarning = new KitLabel({}, Font::inspectorLabel(), Palette::record());
  m_nameWarning->setWraps(true);
  warningRow->addWidget(m_nameWarning, 1);
  stack->addWidget(m_nameWarningRow);
  m_namePopover = new InspectorPopover(
      tr("New Style"),
      tr("Saves the background, frame, camera, blur, border and watermark. New screenshots start with it."), tr("Save"),
      true, 292, [this] { closeNameEditor(); }, [this] { savePreset(); }, content, popup);
  auto *layout = new QVBoxLayout(popup);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_namePopover);
  connect(popup, &QObject::destroyed, this, [this, popup] {
    if (m_nameEditor && m_nameEditor.data() != popup) return;
    m_namePopover = nullptr;
    m_nameField = nullptr;
    m_nameWarning = nullptr;
    m_nameWarningIcon = nullptr;
    m_nameWarningRow = nullptr;
  });
  m_nameEditor = popup;
  refreshNameEditor();
  popup->adjustSize();
  // Below the add tile, inside the window and always on the screen.
  PopupPlacement::placeBelow(popup, m_addTile);
  popup->show();
  m_nameField->setFocus();
}

void AnnotationStyleStrip::closeNameEditor() {
  if (m_nameEditor) m_nameEditor->close();
}

void AnnotationStyleStrip::setDraftName(const QString &name) {
  m_draftName = styleStripLeadingCharacters(name, kStyleNameLimit);
  if (m_nameField && m_nameField->text() != m_draftName) m_nameField->setText(m_draftName);
  refreshNameEditor();
}

QString AnnotationStyleStrip::nameWarning() const {
  if (hasMissingCustomWallpaper(m_model.backgroundSettings()))
    return tr("The selected wallpaper can’t be found. Choose it again before saving.");
  const QString normalized = AnnotationBackgroundPresetStore::normalizedName(m_draftName);
  if (!normalized.isEmpty() && m_store.preset(normalized)) return tr("A style with this name already exists.");
  return {};
}

bool AnnotationStyleStrip::canSaveName() const {
  const QString normalized = AnnotationBackgroundPresetStore::normalizedName(m_draftName);
  if (normalized.isEmpty()) return false;
  if (m_store.preset(normalized)) return false;
  return !hasMissingCustomWallpaper(m_model.backgroundSettings());
}

void AnnotationStyleStrip::refreshNameEditor() {
  if (!m_namePopover) return;
  m_namePopover->setConfirmDisabled(!canSaveName());
  const QString warning = nameWarning();
  m_nameWarning->setText(warning);
  const bool wallpaperWarning = hasMissingCustomWallpaper(m_model.backgroundSettings());
  m_nameWarningIcon->setPixmap(
      SymbolImage::icon(wallpaperWarning ? QStringLiteral("exclamationmark.triangle.fill")
                                         : QStringLiteral("exclamationmark.circle.fill"),
                        Palette::record().resolve(this))
          .pixmap(QSize(12, 12), devicePixelRatioF()));
  m_nameWarningRow->setVisible(!warning.isEmpty());
  m_nameEditor->adjustSize();
}

void AnnotationStyleStrip::savePreset() {
  if (!canSaveName()) return;
  const auto saved = m_store.savePreset(m_draftName, m_model.backgroundSettings());
  if (!saved) return;
  m_model.setAppliedBackgroundPresetID(saved->id);
  m_store.setActivePreset(saved->id);
  closeNameEditor();
}

// MARK: deleting

void AnnotationStyleStrip::requestDeletion(const AnnotationBackgroundPreset &preset) {
  if (!isEnabled() || !m_store.isWritable()) return;
  m_pendingDeletion = preset;
  if (m_deleteBox) m_deleteBox->close();
  auto *box = styleStripMessageBox(
      this, tr("Delete Style?"), tr("“%1” will be removed from your styles. This screenshot won’t change.").arg(preset.name));
  QPushButton *remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
  box->addButton(tr("Cancel"), QMessageBox::RejectRole);
  connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton *button) {
    if (button == remove) confirmDeletion();
  });
  // Only the confirmation still on screen ends the pending deletion.
  const quint64 generation = ++m_deletionGeneration;
  connect(box, &QObject::destroyed, this, [this, generation] {
    if (generation == m_deletionGeneration) m_pendingDeletion.reset();
  });
  m_deleteBox = box;
  box->open();
}

void AnnotationStyleStrip::confirmDeletion() {
  if (!m_pendingDeletion) return;
  const QUuid id = m_pendingDeletion->id;
  (void)m_store.deletePreset(id);
  if (m_model.appliedBackgroundPresetID() == id) m_model.setAppliedBackgroundPresetID(std::nullopt);
  m_pendingDeletion.reset();
  if (m_deleteBox) m_deleteBox->close();
}

void AnnotationStyleStrip::cancelDeletion() {
  m_pendingDeletion.reset();
  if (m_deleteBox) m_deleteBox->close();
}

// MARK: menus

QMenu *AnnotationStyleStrip::makeHeaderMenu(QWidget *parent) {
  auto *menu = new QMenu(parent);
  AppWindowSharing::markOwnWindow(menu);
  menu->addAction(tr("Import Styles…"), this, [this] { importPresets(); })->setEnabled(m_store.isWritable());
  if (const auto applied = m_store.preset(m_model.appliedBackgroundPresetID())) {
    const QUuid id = applied->id;
    menu->addAction(tr("Export “%1”…").arg(applied->name), this, [this, id] { exportPreset(id); });
  }
  return menu;
}

QMenu *AnnotationStyleStrip::makeTileMenu(const QUuid &id, QWidget *parent) {
  auto *menu = new QMenu(parent);
  AppWindowSharing::markOwnWindow(menu);
  const auto preset = m_store.preset(id);
  if (!preset) return menu;
  const bool writable = m_store.isWritable();
  if (!isWallpaperMissing(*preset)) {
    QAction *choice =
        isActive(*preset)
            ? menu->addAction(tr("Stop Using for New Screenshots"), this, [this] { m_store.setActivePreset(std::nullopt); })
            : menu->addAction(tr("Use for New Screenshots"), this, [this, id] { m_store.setActivePreset(id); });
    choice->setEnabled(writable);
    menu->addAction(tr("Export…"), this, [this, id] { exportPreset(id); });
    menu->addSeparator();
  }
  menu->addAction(tr("Delete…"), this, [this, pending = *preset] { requestDeletion(pending); })->setEnabled(writable);
  return menu;
}

// MARK: transfer

QString AnnotationStyleStrip::safeFilename(const QString &name) {
  static const QRegularExpression separators(QStringLiteral("[/:\\n\\r]"));
  const QStringList pieces = name.split(separators, Qt::SkipEmptyParts);
  return pieces.isEmpty() ? tr("Screenshot Style") : pieces.join(QLatin1Char('-'));
}

PresetTransferAlert AnnotationStyleStrip::importAlert(int importedCount, int omittedWallpaperCount,
                                                      const QStringList &failures) {
  if (importedCount < 1) return {QUuid::createUuid(), tr("Import Failed"), failures.join(QLatin1Char('\n'))};
  QStringList paragraphs;
  paragraphs << (importedCount == 1 ? tr("Imported 1 style.") : tr("Imported %1 styles.").arg(importedCount));
  if (omittedWallpaperCount == 1)
    paragraphs << tr("1 local wallpaper was not included and will use no background.");
  else if (omittedWallpaperCount > 1)
    paragraphs << tr("%1 local wallpapers were not included and will use no background.").arg(omittedWallpaperCount);
  if (!failures.isEmpty())
    paragraphs << tr("Some files could not be imported:") + QLatin1Char('\n') + failures.join(QLatin1Char('\n'));
  return {QUuid::createUuid(), importedCount == 1 ? tr("Style Imported") : tr("Styles Imported"),
          paragraphs.join(QStringLiteral("\n\n"))};
}

void AnnotationStyleStrip::exportPreset(const QUuid &id) {
  if (!isEnabled()) return;
  // The file is taken now, before the panel opens.
  const auto file = m_store.transferFile(id);
  const auto preset = m_store.preset(id);
  if (!file || !preset) {
    const QString message =
        file ? presetTransferFailure(AnnotationBackgroundPresetTransferError::presetNotFound).message : file.errorMessage();
    showTransferAlert({QUuid::createUuid(), tr("Export Failed"), message});
    return;
  }
  const QString proposed =
      safeFilename(preset->name) + QLatin1Char('.') + AnnotationBackgroundPresetTransferFile::kExtension;
  const QString name = preset->name;
  FileChoice done = [self = QPointer(this), transfer = *file, name](std::optional<QString> path) {
    if (!self || !path || path->isEmpty()) return;
    const auto bytes = transfer.encodedData();
    const Result<void> written = bytes ? AtomicFile::write(*path, *bytes) : Result<void>(bytes.error());
    if (!written) {
      self->showTransferAlert({QUuid::createUuid(), tr("Export Failed"), written.errorMessage()});
      return;
    }
    const bool omitted = !transfer.presets.isEmpty() && transfer.presets.first().omittedWallpaper;
    self->showTransferAlert({QUuid::createUuid(), tr("Style Exported"),
                             omitted ? tr("The local wallpaper was not included. The imported style will use no background.")
                                     : tr("“%1” is ready to share.").arg(name)});
  };
  if (chooseExportDestination) {
    chooseExportDestination(this, proposed, std::move(done));
    return;
  }
  auto *dialog = new QFileDialog(window(), tr("Export Screenshot Style"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setLabelText(QFileDialog::Accept, tr("Export"));
  dialog->setNameFilter(styleStripFilter());
  dialog->setDefaultSuffix(AnnotationBackgroundPresetTransferFile::kExtension);
  dialog->selectFile(proposed);
  AppWindowSharing::markOwnWindow(dialog);
  connect(dialog, &QFileDialog::fileSelected, dialog, [done](const QString &path) { done(path); });
  dialog->open();
}

void AnnotationStyleStrip::importPresets() {
  if (!isEnabled()) return;
  FilesChoice done = [self = QPointer(this)](QStringList paths) {
    if (self && !paths.isEmpty()) self->importFiles(paths);
  };
  if (chooseImportFiles) {
    chooseImportFiles(this, std::move(done));
    return;
  }
  auto *dialog = new QFileDialog(window(), tr("Import Screenshot Styles"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setLabelText(QFileDialog::Accept, tr("Import"));
  dialog->setNameFilter(styleStripFilter());
  AppWindowSharing::markOwnWindow(dialog);
  connect(dialog, &QFileDialog::filesSelected, dialog, [done](const QStringList &paths) { done(paths); });
  dialog->open();
}

void AnnotationStyleStrip::importFiles(const QStringList &paths) {
  QList<AnnotationBackgroundPreset> imported;
  QStringList failures;
  int omittedWallpapers = 0;
  for (const QString &path : paths) {
    const auto file = AnnotationBackgroundPresetTransferFile::load(path);
    const auto added = file ? m_store.importTransferFile(*file)
                            : Result<AnnotationBackgroundPresetImportResult>(file.error());
    if (!added) {
      failures << QFileInfo(path).fileName() + QStringLiteral(": ") + added.errorMessage();
      continue;
    }
    imported << added->presets;
    omittedWallpapers += added->omittedWallpaperCount;
  }
  if (!imported.isEmpty()) applyPreset(imported.first());
  showTransferAlert(importAlert(int(imported.size()), omittedWallpapers, failures));
}

void AnnotationStyleStrip::showTransferAlert(PresetTransferAlert alert) {
  m_transferAlert = alert;
  if (m_alertBox) m_alertBox->close();
  auto *box = styleStripMessageBox(this, alert.title, alert.message);
  box->addButton(tr("OK"), QMessageBox::AcceptRole);
  connect(box, &QObject::destroyed, this, [this, id = alert.id] {
    if (m_transferAlert && m_transferAlert->id == id) m_transferAlert.reset();
  });
  m_alertBox = box;
  box->open();
}

void AnnotationStyleStrip::dismissTransferAlert() {
  m_transferAlert.reset();
  if (m_alertBox) m_alertBox->close();
}

// MARK: thumbnail

QImage AnnotationStyleStrip::thumbnail(const std::optional<QUrl> &url) {
  if (!url || !url->isLocalFile()) return {};
  QImageReader reader(url->toLocalFile());
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  if (full.isValid() && std::max(full.width(), full.height()) > kThumbnailPixels)
    reader.setScaledSize(full.scaled(kThumbnailPixels, kThumbnailPixels, Qt::KeepAspectRatio));
  QImage image = reader.read();
  // The reader applies the file's orientation after scaling; a turned image keeps its bound.
  if (!image.isNull() && std::max(image.width(), image.height()) > kThumbnailPixels)
    image = image.scaled(kThumbnailPixels, kThumbnailPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

QImage AnnotationStyleStrip::tileWallpaper(const QUrl &file) {
  // Twice the tile's width covers a doubled display scale.
  constexpr double kTileWallpaperPixels = 2.0 * kCellWidth;
  const QString key = file.toString();
  if (const auto found = m_tileWallpapers.constFind(key); found != m_tileWallpapers.cend()) return *found;
  m_tileWallpapers.insert(key, QImage());
  FutureContinuation::whenReady(m_wallpaperPreviews.image(file, kTileWallpaperPixels), this,
                                [this, key, generation = m_tileWallpaperGeneration](const QImage &image) {
                                  if (generation != m_tileWallpaperGeneration || image.isNull()) return;
                                  m_tileWallpapers.insert(key, image);
                                  for (InspectorTile *tile : std::as_const(m_tiles)) tile->update();
                                });
  return {};
}

void AnnotationStyleStrip::reloadThumbnail() {
  const std::optional<QUrl> source = m_model.sourceURL();
  const quint64 generation = ++m_thumbnailGeneration;
  m_thumbnailSource = source;
  if (!source) {
    m_thumbnail = {};
    for (InspectorTile *tile : std::as_const(m_tiles)) tile->update();
    Q_EMIT thumbnailChanged();
    return;
  }
  FutureContinuation::whenReady(QtConcurrent::run(&m_model.pictures(), [source, yields = m_model.picturesYield()] {
                                  if (yields) BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown);
                                  return thumbnail(source);
                                }), this,
                                [this, generation](const QImage &image) {
                                  if (generation != m_thumbnailGeneration) return;
                                  m_thumbnail = image;
                                  for (InspectorTile *tile : std::as_const(m_tiles)) tile->update();
                                  Q_EMIT thumbnailChanged();
                                });
}
