#include "RecordingStudioStyleStrip.h"

#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "platform/AppWindowSharing.h"
#include "media/MovieProbe.h"
#include "media/MovieReader.h"
#include "platform/FutureContinuation.h"
#include "platform/HandedOverRun.h"
#include "studio/inspector/MiniatureDrawings.h"
#include "studio/look/RecordingStudioCanvas.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "ui/PopupPlacement.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/PaintBands.h"
#include "ui/DynamicColor.h"
#include "ui/FailureAlert.h"
#include "ui/Font.h"
#include "ui/InspectorFieldChrome.h"
#include "ui/InspectorPopover.h"
#include "ui/InspectorTile.h"
#include "ui/KitButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

QString stripText(const char *text) { return QCoreApplication::translate("RecordingStudioStyleStrip", text); }

constexpr int kStripCaptionSpacing = 4;
constexpr qreal kStripTileRadius = 8;

QColor stripGrey(double whiteLevel) { return QColor::fromRgbF(whiteLevel, whiteLevel, whiteLevel); }

// One worker decodes the poster frames, yielding to the window that shows them.
HandedOverPool &posterPool() {
  static auto *pool = new HandedOverPool(1, BackgroundPriority::Work::shown);
  return *pool;
}

// A warning line of the name popover: a symbol and a text in the warning colour.
class StripWarningRow final : public QWidget {
public:
  StripWarningRow() { setFixedHeight(int(std::ceil(QFontMetricsF(Font::inspectorLabel()).height())) + 2); }
  void setWarning(const QString &symbol, const QString &text) {
    m_symbol = symbol;
    m_text = text;
    update();
  }
  [[nodiscard]] QString text() const { return m_text; }
  [[nodiscard]] QSize sizeHint() const override {
    return {int(std::ceil(18 + QFontMetricsF(Font::inspectorLabel()).horizontalAdvance(m_text))), height()};
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = Palette::record().resolve(this);
    SymbolImage::paint(painter, m_symbol, QPointF(6, height() / 2.0), 12, color);
    painter.setFont(Font::inspectorLabel());
    painter.setPen(color);
    const QRectF textRect(16, 0, width() - 16, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(Font::inspectorLabel()).elidedText(m_text, Qt::ElideRight, textRect.width()));
  }

private:
  QString m_symbol;
  QString m_text;
};

}  // namespace

// MARK: Preview

RecordingCameraLayoutFrame StudioStylePreview::frame(QSizeF size) const {
  const RecordingStudioLayout base =
      RecordingStudioCanvas::make(size, style, false, std::max(contentAspect, 0.1),
                                  RecordingStudioCanvas::ContentMode::fit, QRectF(0, 0, 1, 1));
  const RecordingCameraBubbleSettings &camera = style.camera;
  const RecordingCameraLayoutResolver resolver =
      RecordingCameraLayoutResolver::make(base, showsCamera && camera.isVisible, 16.0 / 9.0, style.padding,
                                          camera.roundness, camera.shrinksDuringZoom, camera.zoomShrinkAmount);
  return resolver.frame(camera.layout, 0);
}

double StudioStylePreview::cardShadowOpacity() const { return style.background.isNone() ? 0 : style.shadow * 0.5; }

void StudioStylePreview::paint(QPainter &painter, QSizeF size, bool isDark) const {
  const QRectF bounds(QPointF(), size);
  const double s = std::min(size.width(), size.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (style.background.isNone()) {
    painter.fillRect(bounds, Color::primary().withOpacity(0.06).resolve(isDark));
    SymbolImage::paint(painter, QStringLiteral("slash.circle"), bounds.center(), 9,
                       Color::primary().withOpacity(0.35).resolve(isDark), QFont::Medium);
  } else {
    paintbands::paint(painter, bounds, [&] { AnnotationBackgroundRenderer::drawBackground(style.background, bounds, painter); });
  }

  const RecordingCameraLayoutFrame placed = frame(size);
  const QRectF card = placed.screenRect;
  if (card.width() > 0 && card.height() > 0 && placed.screenOpacity > 0) {
    const QPainterPath outline = Drawing::continuousRoundedRect(card, style.cornerRadius * s);
    painter.save();
    painter.setOpacity(painter.opacity() * placed.screenOpacity);
    Drawing::shadow(painter, outline, QColor::fromRgbF(0, 0, 0, static_cast<float>(std::clamp(cardShadowOpacity(), 0.0, 1.0))),
                    0.05 * s * style.shadow, QPointF(0, 0.02 * s * style.shadow));
    painter.setClipPath(outline, Qt::IntersectClip);
    if (poster.isNull()) {
      painter.fillPath(outline, stripGrey(0.16));
    } else {
      painter.drawImage(AnnotationBackgroundRenderer::aspectFillRect(poster.size(), card), poster);
    }
    painter.restore();
  }

  const QRectF camera = placed.cameraRect;
  if (placed.cameraOpacity > 0.001 && camera.width() > 0 && camera.height() > 0) {
    if (placed.cameraCutout > 0.5) {
      const QPainterPath person = StudioPersonSilhouette{0.36}.path(camera);
      Drawing::shadow(painter, person, QColor::fromRgbF(0, 0, 0, 0.25f), 0.012 * s, QPointF(0, 0.004 * s));
      painter.fillPath(person, stripGrey(0.7));
    } else {
      const QPainterPath bubble = Drawing::continuousRoundedRect(camera, placed.cameraCornerRadius);
      painter.save();
      painter.setClipPath(bubble, Qt::IntersectClip);
      painter.fillPath(bubble, stripGrey(0.78));
      SymbolImage::paint(painter, QStringLiteral("person.fill"), camera.center(),
                         0.45 * std::min(camera.width(), camera.height()), stripGrey(0.55));
      painter.restore();
    }
  }
  painter.restore();
}

// MARK: Columns

// One saved style: its tile with the preview, and its caption.
class RecordingStudioStyleStrip::StyleColumn final : public QWidget {
public:
  StyleColumn(RecordingStudioStyleStrip &strip, RecordingStudioStylePreset preset)
      : m_strip(strip), m_preset(std::move(preset)) {
    setFixedWidth(kColumnWidth);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kStripCaptionSpacing);
    m_tile = new InspectorTile(
        m_preset.name, kTileAspect, false, [this] { m_strip.apply(m_preset); },
        [this](QPainter &painter, const QRectF &picture) { paintPicture(painter, picture); }, kStripTileRadius);
    m_tile->setFixedSize(kColumnWidth, m_tile->heightForWidth(kColumnWidth));
    stack->addWidget(m_tile);
    m_caption = new Caption(*this);
    stack->addWidget(m_caption);
    refresh();
  }

  [[nodiscard]] const RecordingStudioStylePreset &preset() const { return m_preset; }
  [[nodiscard]] InspectorTile *tile() const { return m_tile; }

  void refresh() {
    m_tile->setSelected(m_strip.isApplied(m_preset));
    refreshToolTip();
    m_caption->update();
    m_tile->update();
  }

protected:
  // The wallpaper file may go at any time, so the text is made when asked.
  bool event(QEvent *event) override {
    if (event->type() == QEvent::ToolTip) refreshToolTip();
    return QWidget::event(event);
  }

  void contextMenuEvent(QContextMenuEvent *event) override {
    QMenu *menu = m_strip.makeContextMenu(m_preset, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }

private:
  void refreshToolTip() {
    setPlainToolTip(this, isWallpaperMissing(m_preset) ? m_preset.name + stripText("\u2019s wallpaper can\u2019t be found")
                                                      : m_preset.name);
  }

  class Caption final : public QWidget {
  public:
    explicit Caption(StyleColumn &column) : m_column(column) {
      setFixedHeight(int(std::ceil(QFontMetricsF(Font::system(10, QFont::DemiBold)).height())));
    }

  protected:
    void paintEvent(QPaintEvent *) override {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      const RecordingStudioStylePreset &preset = m_column.m_preset;
      const bool applied = m_column.m_strip.isApplied(preset);
      const QFont font = Font::system(10, applied ? QFont::DemiBold : QFont::Normal);
      const QFontMetricsF metrics(font);
      const bool used = m_column.m_strip.isUsedForNewRecordings(preset);
      const qreal available = width() - 4 - (used ? 7 : 0);
      const QString name = metrics.elidedText(preset.name, Qt::ElideRight, available);
      const qreal rowWidth = metrics.horizontalAdvance(name) + (used ? 7 : 0);
      qreal x = (width() - rowWidth) / 2;
      if (used) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::label().resolve(this));
        m_dot = QRectF(x, height() / 2.0 - 2, 4, 4);
        painter.drawEllipse(m_dot);
        x += 7;
      } else {
        m_dot = QRectF();
      }
      painter.setFont(font);
      painter.setPen(Palette::secondaryLabel().resolve(this));
      painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    bool event(QEvent *event) override {
      if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (m_dot.adjusted(-2, -2, 2, 2).contains(help->pos())) {
          QToolTip::showText(help->globalPos(), stripText("Used for new recordings"), this);
          return true;
        }
        event->ignore();
        return false;
      }
      return QWidget::event(event);
    }

  private:
    StyleColumn &m_column;
    QRectF m_dot;
  };

  void paintPicture(QPainter &painter, const QRectF &picture) const {
    StudioStylePreview preview{m_preset.style, m_strip.m_poster, m_strip.m_model.sourceVideoAspect(),
                               m_strip.m_model.hasCameraVideo()};
    painter.save();
    painter.translate(picture.topLeft());
    preview.paint(painter, picture.size(), AppearanceScope::isDark(m_tile));
    painter.restore();
    if (isWallpaperMissing(m_preset)) {
      painter.fillRect(picture, QColor::fromRgbF(0, 0, 0, 0.45f));
      SymbolImage::paint(painter, QStringLiteral("exclamationmark.triangle.fill"), picture.center(), 12, Qt::white,
                         QFont::DemiBold);
    }
  }

  RecordingStudioStyleStrip &m_strip;
  RecordingStudioStylePreset m_preset;
  InspectorTile *m_tile;
  Caption *m_caption;
};

// The "Save Style" button with its caption.
class RecordingStudioStyleStrip::AddColumn final : public QWidget {
public:
  explicit AddColumn(RecordingStudioStyleStrip &strip) {
    setFixedWidth(kColumnWidth);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kStripCaptionSpacing);
    m_button = new Button;
    m_button->setAction([&strip] { strip.presentNameEditor(); });
    m_button->setToolTip(stripText("Save this look as a style"));
    m_button->setAccessibleName(stripText("Save Style"));
    m_button->setFixedSize(kColumnWidth, int(std::ceil((kColumnWidth - 5) / kTileAspect + 5)));
    stack->addWidget(m_button);
    auto *caption = new KitLabel(stripText("Save"), Font::system(10), Palette::secondaryLabel());
    caption->setAlignment(Qt::AlignHCenter);
    stack->addWidget(caption);
  }
  [[nodiscard]] KitButton *button() const { return m_button; }

private:
  class Button final : public KitButton {
  protected:
    void paintEvent(QPaintEvent *) override {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      const QRectF inner = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
      QPen pen(Palette::tertiaryLabel().resolve(this), 1.5);
      pen.setDashPattern({4 / 1.5, 3 / 1.5});
      painter.setPen(pen);
      painter.drawPath(Drawing::continuousRoundedRect(inner.adjusted(0.75, 0.75, -0.75, -0.75), kStripTileRadius - 0.75));
      SymbolImage::paint(painter, QStringLiteral("plus"), inner.center(), 11, Palette::secondaryLabel().resolve(this),
                         QFont::Bold);
    }
    [[nodiscard]] bool hitButton(const QPoint &pos) const override {
      return QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5).contains(pos);
    }
  };
  Button *m_button;
};

// MARK: Strip

RecordingStudioStyleStrip::RecordingStudioStyleStrip(RecordingStudioLookModel &model,
                                                     RecordingStudioStylePresetStore &presetStore, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_store(presetStore),
      m_row(new QWidget),
      m_rowLayout(new QHBoxLayout(m_row)) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  m_row->setAutoFillBackground(false);
  m_rowLayout->setContentsMargins(0, 1, 0, 1);
  m_rowLayout->setSpacing(2);
  m_rowLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll->setWidget(m_row);
  outer->addWidget(scroll);
  m_addColumn = new AddColumn(*this);
  m_rowLayout->addWidget(m_addColumn, 0, Qt::AlignTop);
  m_rowLayout->addStretch(1);
  setFixedHeight(m_addColumn->sizeHint().height() + 2);

  connect(&m_store, &RecordingStudioStylePresetStore::presetsChanged, this, [this] { rebuild(); });
  connect(&m_store, &RecordingStudioStylePresetStore::activePresetIDChanged, this, [this] { refresh(); });
  connect(&m_model, &RecordingStudioLookModel::styleChanged, this, [this] {
    refresh();
    refreshNameEditor();
  });
  connect(&m_model, &RecordingStudioLookModel::appliedStylePresetIDChanged, this, [this] { refresh(); });
  connect(&m_model, &RecordingStudioLookModel::recordingChanged, this, [this] {
    if (isVisible()) loadPoster();
    refresh();
  });
  rebuild();
}

RecordingStudioStyleStrip::~RecordingStudioStyleStrip() {
  delete m_popup;
  delete m_alert;
}

double RecordingStudioStyleStrip::posterTime(std::optional<double> durationSeconds) {
  if (!durationSeconds || !std::isfinite(*durationSeconds) || *durationSeconds < 0) return 0;
  return std::min(*durationSeconds * 0.5, 1.0);
}

QImage RecordingStudioStyleStrip::poster(const QString &moviePath) {
  const auto probe = MovieProbe::probe(moviePath);
  const double seconds = posterTime(probe ? probe->durationSeconds : std::nullopt);
  auto reader = MovieReader::open(moviePath, {MovieReader::Streams::video});
  if (!reader) return {};
  if (!(*reader)->seek(MovieMicros(qint64(std::llround(seconds * 1e6))))) return {};
  const auto frame = (*reader)->nextVideoFrame();
  if (!frame || frame->image.isNull()) return {};
  QImage image = frame->image.copy();
  if (image.width() > 360 || image.height() > 360)
    image = image.scaled(360, 360, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

void RecordingStudioStyleStrip::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  loadPoster();
}

void RecordingStudioStyleStrip::loadPoster() {
  const QString path = m_model.screenURL().toLocalFile();
  const int generation = ++m_posterGeneration;
  if (path.isEmpty()) {
    m_poster = QImage();
    refresh();
    return;
  }
  FutureContinuation::whenReady(posterPool().run([path] { return poster(path); }), this, [this, generation](const QImage &image) {
    if (generation != m_posterGeneration) return;  // a newer movie asked since
    m_poster = image;
    refresh();
  });
}

bool RecordingStudioStyleStrip::isApplied(const RecordingStudioStylePreset &preset) const {
  return m_model.appliedStylePresetID() == preset.id && m_model.style() == preset.style;
}

bool RecordingStudioStyleStrip::isUsedForNewRecordings(const RecordingStudioStylePreset &preset) const {
  const auto active = m_store.activePreset();
  return active && active->id == preset.id;
}

bool RecordingStudioStyleStrip::isWallpaperMissing(const RecordingStudioStylePreset &preset) {
  return preset.style.hasMissingCustomWallpaper();
}

void RecordingStudioStyleStrip::apply(const RecordingStudioStylePreset &preset) {
  if (isWallpaperMissing(preset)) {
    requestDeletion(preset);
    return;
  }
  m_model.setStyle(preset.style);
  m_model.setAppliedStylePresetID(preset.id);
}

QList<QWidget *> RecordingStudioStyleStrip::columns() const { return m_columns; }

void RecordingStudioStyleStrip::rebuild() {
  for (QWidget *column : std::as_const(m_columns)) {
    m_rowLayout->removeWidget(column);
    column->hide();
    column->deleteLater();  // a column may be rebuilt from its own click
  }
  m_columns.clear();
  int index = 0;
  for (const RecordingStudioStylePreset &preset : m_store.presets()) {
    auto *column = new StyleColumn(*this, preset);
    m_rowLayout->insertWidget(index++, column, 0, Qt::AlignTop);
    m_columns.append(column);
  }
}

void RecordingStudioStyleStrip::refresh() {
  for (QWidget *column : std::as_const(m_columns)) static_cast<StyleColumn *>(column)->refresh();
}

QMenu *RecordingStudioStyleStrip::makeContextMenu(const RecordingStudioStylePreset &preset, QWidget *parent) {
  auto *menu = new QMenu(parent);
  AppWindowSharing::markOwnWindow(menu);
  if (!isWallpaperMissing(preset)) {
    if (isUsedForNewRecordings(preset)) {
      menu->addAction(stripText("Stop Using for New Recordings"), this, [this] { m_store.setActivePreset(std::nullopt); });
    } else {
      const QUuid id = preset.id;
      menu->addAction(stripText("Use for New Recordings"), this, [this, id] { m_store.setActivePreset(id); });
    }
    menu->addSeparator();
  }
  menu->addAction(stripText("Delete\u2026"), this, [this, preset] { requestDeletion(preset); });
  return menu;
}

// MARK: Saving

void RecordingStudioStyleStrip::setDraftName(const QString &name) {
  const qsizetype limit = RecordingStudioStylePresetStore::kLongestName;
  m_draftName = name.size() > limit ? name.left(limit) : name;
  if (m_nameField && m_nameField->text() != m_draftName) m_nameField->setText(m_draftName);
  refreshNameEditor();
}

bool RecordingStudioStyleStrip::canSaveName() const {
  const QString name = RecordingStudioStylePresetStore::normalizedName(m_draftName);
  if (name.isEmpty()) return false;
  for (const RecordingStudioStylePreset &preset : m_store.presets())
    if (RecordingStudioStylePresetStore::sameName(preset.name, name)) return false;
  return !m_model.style().hasMissingCustomWallpaper();
}

std::optional<QString> RecordingStudioStyleStrip::nameWarning() const {
  if (m_model.style().hasMissingCustomWallpaper())
    return stripText("The selected wallpaper can\u2019t be found. Choose it again before saving.");
  const QString name = RecordingStudioStylePresetStore::normalizedName(m_draftName);
  if (name.isEmpty()) return std::nullopt;
  for (const RecordingStudioStylePreset &preset : m_store.presets())
    if (RecordingStudioStylePresetStore::sameName(preset.name, name))
      return stripText("A style with this name already exists.");
  return std::nullopt;
}

void RecordingStudioStyleStrip::savePreset() {
  if (!canSaveName()) return;
  const auto saved = m_store.savePreset(m_draftName, m_model.style());
  if (!saved) return;
  m_model.setAppliedStylePresetID(saved->id);
  m_store.setActivePreset(saved->id);
  closeNameEditor();
}

bool RecordingStudioStyleStrip::isNameEditorPresented() const { return m_popup && m_popup->isVisible(); }

QWidget *RecordingStudioStyleStrip::nameEditor() const { return m_popup; }

void RecordingStudioStyleStrip::presentNameEditor() {
  if (!m_popup) {
    m_popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_popup->setAttribute(Qt::WA_TranslucentBackground);
    AppWindowSharing::markOwnWindow(m_popup);
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    m_nameField = new InspectorTextField;
    m_nameField->setPlaceholderText(stripText("Style name"));
    rows->addWidget(m_nameField);
    auto *warning = new StripWarningRow;
    m_warning = warning;
    rows->addWidget(m_warning);
    m_popover = new InspectorPopover(
        stripText("New Style"),
        stripText("Saves the background, frame, cursor size and camera. New recordings start with it."), stripText("Save"),
        true, 292, [this] { closeNameEditor(); }, [this] { savePreset(); }, content);
    auto *frame = new QVBoxLayout(m_popup);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_popover);
    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString &text) { setDraftName(text); });
    connect(m_nameField, &QLineEdit::returnPressed, this, [this] { savePreset(); });
  }
  setDraftName(QString());
  m_popup->adjustSize();
  PopupPlacement::placeBelow(m_popup, m_addColumn->button());
  m_popup->show();
  QTimer::singleShot(0, m_nameField, [field = QPointer<InspectorTextField>(m_nameField)] {
    if (field) field->setFocus(Qt::PopupFocusReason);
  });
}

void RecordingStudioStyleStrip::refreshNameEditor() {
  if (!m_popover) return;
  m_popover->setConfirmDisabled(!canSaveName());
  const auto warning = nameWarning();
  auto *row = static_cast<StripWarningRow *>(m_warning);
  if (warning) {
    row->setWarning(m_model.style().hasMissingCustomWallpaper() ? QStringLiteral("exclamationmark.triangle.fill")
                                                                : QStringLiteral("exclamationmark.circle.fill"),
                    *warning);
  }
  row->setVisible(warning.has_value());
  if (m_popup && m_popup->isVisible()) m_popup->adjustSize();
}

void RecordingStudioStyleStrip::closeNameEditor() {
  if (m_popup) m_popup->hide();
}

// MARK: Deleting

void RecordingStudioStyleStrip::requestDeletion(const RecordingStudioStylePreset &preset) {
  m_pendingDeletion = preset;
  if (m_alert) m_alert->deleteLater();
  m_alert = new QMessageBox(this);
  AppWindowSharing::markOwnWindow(m_alert);
  FailureAlert::useWarningSymbol(*m_alert);
  m_alert->setWindowTitle(stripText("Delete Style?"));
  m_alert->setText(stripText("Delete Style?"));
  m_alert->setTextFormat(Qt::PlainText);
  m_alert->setInformativeText(QStringLiteral("\u201C") + preset.name +
                              stripText("\u201D will be removed from your styles. This recording won\u2019t change."));
  if (auto *informative = m_alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    informative->setTextFormat(Qt::PlainText);
  QPushButton *remove = m_alert->addButton(stripText("Delete"), QMessageBox::DestructiveRole);
  m_alert->addButton(stripText("Cancel"), QMessageBox::RejectRole);
  connect(m_alert, &QMessageBox::finished, this, [this, alert = m_alert.data(), remove] {
    if (alert != m_alert) return;
    if (alert->clickedButton() == remove) {
      confirmDeletion();
    } else {
      cancelDeletion();
    }
  });
  m_alert->open();
}

void RecordingStudioStyleStrip::confirmDeletion() {
  if (!m_pendingDeletion) return;
  const QUuid id = m_pendingDeletion->id;
  m_pendingDeletion.reset();
  m_store.deletePreset(id);
  if (m_model.appliedStylePresetID() == id) m_model.setAppliedStylePresetID(std::nullopt);
  if (m_alert) m_alert->hide();
}

void RecordingStudioStyleStrip::cancelDeletion() {
  m_pendingDeletion.reset();
  if (m_alert) m_alert->hide();
}
