#include "CaptureLibraryInspector.h"

#include "capture/CapturedText.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryPresentation.h"
#include "library/CaptureLibraryScanner.h"
#include "library/LibraryDate.h"
#include "library/widgets/LibraryAppIcons.h"
#include "library/widgets/LibraryPresenceEffect.h"
#include "library/widgets/LibraryCardStack.h"
#include "library/widgets/LibraryFoldBox.h"
#include "platform/FutureContinuation.h"
#include "ui/BandedScrollBarStyle.h"
#include "ui/Motion.h"
#include "ui/SpringAnimator.h"
#include "library/widgets/LibraryCellDelegate.h"
#include "library/widgets/LibraryFlowLayout.h"
#include "library/widgets/LibraryLabel.h"
#include "ui/Font.h"
#include "ui/GlassActionCapsule.h"
#include "ui/GlassConfirmButton.h"
#include "ui/GlassSurface.h"
#include "ui/PaintBands.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/ProgressSpinner.h"
#include "ui/SymbolImage.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QThreadPool>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

QString inspectorTr(const char *text) { return QCoreApplication::translate("CaptureLibraryInspector", text); }

QString inspectorBytes(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); }

// Long names (file names) may break after their separators, so that no text widens the column.
QString inspectorBreakable(const QString &text) {
  QString result;
  result.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    result += c;
    if (c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/'))
      result += QChar(0x200B);
  }
  return result;
}

QLabel *inspectorLabel(const QString &text, const QFont &font, const DynamicColor &color, QWidget *parent = nullptr) {
  auto *label = new LibraryLabel(text, font, color, parent);
  label->setMinimumWidth(1);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

// A titled section with an optional control at the end of its title row.
QWidget *inspectorBlock(const QString &title, QWidget *accessory, QWidget *content) {
  auto *block = new QWidget;
  auto *column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto *titleRow = new QHBoxLayout;
  titleRow->setContentsMargins(0, 0, 0, 0);
  QLabel *heading = inspectorLabel(title, Font::system(12, QFont::Bold), Palette::label(), block);
  heading->setAccessibleName(title);
  heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  heading->setMinimumWidth(heading->sizeHint().width());
  heading->setMinimumHeight(24);
  titleRow->addWidget(heading);
  titleRow->addStretch(1);
  if (accessory) titleRow->addWidget(accessory);
  column->addLayout(titleRow);
  column->addWidget(content);
  return block;
}

// A compact label with an optional symbol, clickable over its whole area.
class InspectorChip final : public QAbstractButton {
public:
  InspectorChip(QString text, QString symbol, std::optional<DynamicColor> tint, bool isKeyword)
      : m_text(std::move(text)), m_symbol(std::move(symbol)), m_tint(std::move(tint)), m_isKeyword(isKeyword) {
    setCursor(Qt::PointingHandCursor);
  }
  [[nodiscard]] QFont chipFont() const { return Font::system(11, m_isKeyword ? QFont::Medium : QFont::DemiBold); }
  [[nodiscard]] QSize sizeHint() const override {
    const qreal leading = m_symbol.isEmpty() ? 8 : 6;
    return QSize(int(std::ceil(leading + SymbolImage::rowWidth(m_symbol, 10, m_text, chipFont(), 4) + 8)), 22);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, Palette::fill().resolve(this));
    const QColor ink = (m_tint ? *m_tint : Palette::secondaryLabel()).resolve(this);
    const qreal leading = m_symbol.isEmpty() ? 8 : 6;
    const QRectF content = QRectF(rect()).adjusted(leading, 0, -8, 0);
    SymbolImage::paintRow(painter, content, m_symbol, 10, QFont::DemiBold, m_text, chipFont(), ink, 4);
  }

private:
  QString m_text;
  QString m_symbol;
  std::optional<DynamicColor> m_tint;
  bool m_isKeyword;
};

// A full-width card with an icon, a title, an optional detail and a trailing glyph.
class InspectorInfoCard final : public QAbstractButton {
public:
  InspectorInfoCard(QString title, std::optional<QString> detail, QString trailing, std::function<void(QPainter &, QRectF)> icon)
      : m_title(std::move(title)), m_detail(std::move(detail)), m_trailing(std::move(trailing)), m_icon(std::move(icon)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_title);
  }
  [[nodiscard]] QSize sizeHint() const override {
    const qreal lines = QFontMetricsF(Font::system(13, QFont::DemiBold)).height() +
                        (m_detail ? 1 + QFontMetricsF(Font::dsCaption()).height() : 0);
    return QSize(200, int(std::ceil(std::max<qreal>(28, lines) + 20)));
  }
  [[nodiscard]] QSize minimumSizeHint() const override { return QSize(80, sizeHint().height()); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, Palette::fill().resolve(this));
    const QRectF content = QRectF(rect()).adjusted(10, 10, -10, -10);
    const QRectF iconRect(content.left(), content.center().y() - 14, 28, 28);
    if (m_icon) m_icon(painter, iconRect);
    const qreal trailingWidth = SymbolImage::boxSide(10);
    SymbolImage::paint(painter, m_trailing, QPointF(content.right() - trailingWidth / 2, content.center().y()), 10,
                       Palette::tertiaryLabel().resolve(this), QFont::Bold);
    const qreal textLeft = iconRect.right() + 10;
    const qreal textWidth = content.right() - trailingWidth - 10 - textLeft;
    const QFont titleFont = Font::system(13, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF detailMetrics(Font::dsCaption());
    const qreal height = titleMetrics.height() + (m_detail ? 1 + detailMetrics.height() : 0);
    qreal y = content.center().y() - height / 2;
    painter.setFont(titleFont);
    painter.setPen(Palette::label().resolve(this));
    painter.drawText(QRectF(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    if (m_detail) {
      y += titleMetrics.height() + 1;
      painter.setFont(Font::dsCaption());
      painter.setPen(Palette::tertiaryLabel().resolve(this));
      painter.drawText(QRectF(textLeft, y, textWidth, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       detailMetrics.elidedText(*m_detail, Qt::ElideMiddle, textWidth));
    }
  }

private:
  QString m_title;
  std::optional<QString> m_detail;
  QString m_trailing;
  std::function<void(QPainter &, QRectF)> m_icon;
};

// A small symbol button with a hover fill.
class InspectorIconButton final : public QAbstractButton {
public:
  InspectorIconButton(QString symbol, const QString &help) : m_symbol(std::move(symbol)) {
    setToolTip(help);
    setAccessibleName(help);
    setFixedSize(24, 24);
    setAttribute(Qt::WA_Hover);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
      QPainterPath shape;
      shape.addRoundedRect(QRectF(rect()), 6, 6);
      painter.fillPath(shape, Palette::hoverFill().resolve(this));
    }
    SymbolImage::paint(painter, m_symbol, QRectF(rect()).center(), 12, Palette::secondaryLabel().resolve(this),
                       QFont::Medium);
  }

private:
  QString m_symbol;
};

// A thumbnail at a fixed aspect ratio, pressable.
class InspectorThumbnail final : public QAbstractButton {
public:
  InspectorThumbnail(CaptureLibraryThumbnails &thumbnails, CaptureLibraryItem item, qreal ratio, qreal radius, QString badge)
      : m_thumbnails(thumbnails), m_item(std::move(item)), m_ratio(ratio), m_radius(radius), m_badge(std::move(badge)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
  }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override { return int(std::round(width / m_ratio)); }
  [[nodiscard]] QSize sizeHint() const override { return QSize(280, heightForWidth(280)); }
  [[nodiscard]] QSize minimumSizeHint() const override { return QSize(10, 10); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    LibraryCellDelegate::paintThumbnail(m_thumbnails, painter, QRectF(rect()), m_radius, m_item, this);
    if (m_badge.isEmpty()) return;
    const QRectF badge(width() - 8 - 28, height() - 8 - 28, 28, 28);
    QPainterPath circle;
    circle.addEllipse(badge);
    GlassSurface::paintBackground(painter, circle, GlimmoraGlass{GlimmoraGlass::Variant::regular, std::nullopt, true}, this);
    SymbolImage::paint(painter, m_badge, badge.center(), 10, Palette::label().resolve(this), QFont::Bold);
  }

private:
  CaptureLibraryThumbnails &m_thumbnails;
  CaptureLibraryItem m_item;
  qreal m_ratio;
  qreal m_radius;
  QString m_badge;
};

// Read-only text with the search tokens highlighted.
QTextEdit *inspectorText(const QString &text, const QFont &font, const DynamicColor &color, const QStringList &tokens,
                         int maximumLines, QWidget *parent, const QWidget *appearance) {
  auto *edit = new QTextEdit(parent);
  edit->setReadOnly(true);
  edit->setFrameShape(QFrame::NoFrame);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  edit->viewport()->setAutoFillBackground(false);
  edit->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
  edit->setFont(font);
  edit->document()->setDocumentMargin(0);
  edit->setPlainText(text);
  QTextCharFormat base;
  base.setForeground(color.resolve(appearance));
  QTextCursor all(edit->document());
  all.select(QTextCursor::Document);
  all.mergeCharFormat(base);
  QTextBlockFormat spacing;
  spacing.setLineHeight(3.5, QTextBlockFormat::LineDistanceHeight);
  all.mergeBlockFormat(spacing);
  QTextCharFormat marked;
  QColor highlight = Palette::highlight().resolve(appearance);
  highlight.setAlphaF(0.22);
  marked.setBackground(highlight);
  marked.setForeground(Palette::label().resolve(appearance));
  for (const auto &[start, length] : CaptureLibraryPresentation::highlightRanges(text, tokens)) {
    QTextCursor cursor(edit->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(marked);
  }
  // Sized to its text (cut at `maximumLines` lines when given) whenever its width changes.
  auto fit = [edit, maximumLines, font] {
    edit->document()->setTextWidth(edit->viewport()->width());
    qreal height = edit->document()->size().height();
    if (maximumLines > 0) height = std::min(height, (QFontMetricsF(font).height() + 3.5) * maximumLines);
    edit->setFixedHeight(int(std::ceil(height)) + 2);
  };
  QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit, fit);
  QTimer::singleShot(0, edit, fit);
  return edit;
}

}  // namespace

CaptureLibraryInspector::CaptureLibraryInspector(CaptureLibraryModel &model, CaptureLibraryIndex &index,
                                                 CaptureLibraryThumbnails &thumbnails, QWidget *parent)
    : QWidget(parent), m_model(model), m_index(index), m_thumbnails(thumbnails), m_scroll(new QScrollArea(this)),
      m_footerHost(new QWidget(this)), m_sizing(std::make_unique<QThreadPool>()) {
  setObjectName(QStringLiteral("CaptureLibraryInspector"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->viewport()->setAutoFillBackground(false);
  m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  BandedScrollBarStyle::applyTo(*m_scroll);
  column->addWidget(m_scroll, 1);
  m_footerLayout = new QVBoxLayout(m_footerHost);
  m_footerLayout->setContentsMargins(14, 10, 14, 14);
  column->addWidget(m_footerHost);
  m_footerHost->hide();
  m_footerPresence = new LibraryPresenceEffect(0.92, LibraryPresenceEffect::Anchor::bottom, 10, m_footerHost);
  connect(m_footerPresence, &LibraryPresenceEffect::presenceChanged, this, [this] {
    if (m_footerPresence->isPresent() || m_footerPresence->isAnimating()) return;
    while (QLayoutItem *item = m_footerLayout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
  });

  const auto changed = [this] { scheduleRebuild(); };
  connect(&m_model, &CaptureLibraryModel::selectionChanged, this, changed);
  connect(&m_model, &CaptureLibraryModel::visibleItemsChanged, this, changed);
  connect(&m_model, &CaptureLibraryModel::itemsChanged, this, changed);
  connect(&m_model, &CaptureLibraryModel::stateChanged, this, changed);
  connect(&m_model, &CaptureLibraryModel::searchTextChanged, this, changed);
  connect(&m_index, &CaptureLibraryIndex::analysesChanged, this, changed);
  connect(&m_index, &CaptureLibraryIndex::countsChanged, this, changed);
  rebuild();
}

CaptureLibraryInspector::~CaptureLibraryInspector() {
  if (m_sizeCancelled) m_sizeCancelled->store(true);
}

void CaptureLibraryInspector::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // In bands: the column's full-height fills would otherwise go to Qt's pool
  // and keep the GUI thread waiting while thumbnails are made.
  paintbands::paint(painter, QRectF(rect()), [&] {
    painter.fillRect(rect(), Palette::inspectorGround().resolve(this));
    painter.fillRect(QRectF(0, 0, 0.5, height()), Palette::hairline().resolve(this));
  });
}

void CaptureLibraryInspector::show(const CaptureLibraryScope &scope) {
  m_model.setSearchText(QString());
  m_model.setScope(scope);
}

void CaptureLibraryInspector::scheduleRebuild() {
  if (m_rebuildPending) return;
  m_rebuildPending = true;
  QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

QString CaptureLibraryInspector::sizeText() const {
  const auto selected = m_model.selectedItems();
  const bool hasRecording = std::any_of(selected.cbegin(), selected.cend(), [](const auto &item) { return item.session.has_value(); });
  if (hasRecording) return m_packageByteCount ? inspectorBytes(*m_packageByteCount) : inspectorTr("Calculating…");
  qint64 total = 0;
  for (const auto &item : selected) total += item.byteCount;
  return inspectorBytes(total);
}

void CaptureLibraryInspector::selectionMayHaveChanged() {
  const auto selected = m_model.selectedItems();
  QStringList ids;
  QStringList keys;
  for (const auto &item : selected) {
    ids.push_back(item.id);
    keys.push_back(item.thumbnailKey);
  }
  if (ids != m_selectedIDs) {
    m_selectedIDs = ids;
    m_showsAllText = false;
  }
  if (keys != m_sizeKeys) {
    m_sizeKeys = keys;
    loadSize();
  }
  std::optional<CaptureAnalysis> analysis;
  if (selected.size() == 1) {
    if (const auto found = m_index.analyses().constFind(selected.front().id); found != m_index.analyses().cend())
      analysis = *found;
  }
  const QString key = CaptureLibraryPresentation::similarityKey(selected, analysis, int(m_model.items().size()));
  if (key != m_similarityKey) {
    m_similarityKey = key;
    loadSimilar();
  }
}

void CaptureLibraryInspector::loadSize() {
  if (m_sizeCancelled) m_sizeCancelled->store(true);
  m_packageByteCount.reset();
  const auto selected = m_model.selectedItems();
  if (std::none_of(selected.cbegin(), selected.cend(), [](const auto &item) { return item.session.has_value(); })) return;
  QStringList locations;
  for (const auto &item : selected)
    locations.push_back(item.session ? item.session->directoryURL.toLocalFile() : item.fileURL.toLocalFile());
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  m_sizeCancelled = cancelled;
  auto future = QtConcurrent::run(m_sizing.get(), [locations, cancelled] {
    qint64 total = 0;
    for (const QString &location : locations) {
      if (cancelled->load()) break;
      total += CaptureLibraryScanner::sizeOnDisk(location, cancelled.get());
    }
    return total;
  });
  FutureContinuation::whenReady(future, this, [this, cancelled](qint64 total) {
    if (cancelled->load()) return;
    m_packageByteCount = total;
    scheduleRebuild();
  });
}

void CaptureLibraryInspector::loadSimilar() {
  const quint64 generation = ++m_similarGeneration;
  const auto selected = m_model.selectedItems();
  if (selected.size() != 1) {
    m_similar.clear();
    return;
  }
  QStringList among;
  for (const auto &item : m_model.items()) among.push_back(item.id);
  FutureContinuation::whenReady(m_index.similar(selected.front().id, among, 9), this, [this, generation](const QStringList &ids) {
    if (generation != m_similarGeneration) return;
    m_similar.clear();
    for (const QString &id : ids) {
      if (auto item = m_model.item(id)) m_similar.push_back(std::move(*item));
    }
    scheduleRebuild();
  });
}

void CaptureLibraryInspector::rebuild() {
  m_rebuildPending = false;
  m_nextShownValues.clear();
  selectionMayHaveChanged();
  const int scrollValue = m_scroll->verticalScrollBar()->value();
  const auto selected = m_model.selectedItems();
  // The prompt says the same whatever the library holds: a new capture or
  // analysis while nothing is selected leaves it be, unless its ink changed.
  const QColor promptInk = Palette::tertiaryLabel().resolve(this);
  if (selected.empty() && !m_showedSelection && m_scroll->widget() && promptInk == m_promptInk) return;
  m_promptInk = promptInk;

  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  if (selected.empty()) {
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch(1);
    auto *symbol = new QLabel(content);
    symbol->setPixmap(QPixmap::fromImage(
        SymbolImage::mask(QStringLiteral("photo.on.rectangle"), 30, QFont::Light, devicePixelRatioF())));
    symbol->setAlignment(Qt::AlignCenter);
    auto *icon = new QLabel(content);
    icon->setAlignment(Qt::AlignCenter);
    const qreal side = SymbolImage::boxSide(30);
    QImage image(QSize{int(side), int(side)} * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      SymbolImage::paint(painter, QStringLiteral("photo.on.rectangle"), QPointF(side / 2, side / 2), 30,
                         Palette::tertiaryLabel().resolve(this), QFont::Light);
    }
    icon->setPixmap(QPixmap::fromImage(image));
    delete symbol;
    column->addWidget(icon);
    QLabel *title = inspectorLabel(inspectorTr("No Selection"), Font::system(15, QFont::Bold), Palette::label(), content);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *message = inspectorLabel(
        inspectorTr("Choose a capture to see its text, where it came from and the ones like it."), Font::dsCallout(),
        Palette::secondaryLabel(), content);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addStretch(1);
  } else {
    column->setContentsMargins(14, 14, 14, 16);
    column->setSpacing(14);
    column->addWidget(selected.size() == 1 ? singleItem(selected.front()) : multipleSelection(selected));
    column->addStretch(1);
  }
  delete m_scroll->takeWidget();
  m_scroll->setWidget(content);
  content->setAutoFillBackground(false);
  m_scroll->verticalScrollBar()->setValue(scrollValue);
  m_shownValues = std::exchange(m_nextShownValues, {});
  // Between the prompt and a selection the column fades over.
  const bool showsSelection = !selected.empty();
  if (showsSelection != m_showedSelection && isVisible()) {
    auto *fade = new LibraryPresenceEffect(1.0, LibraryPresenceEffect::Anchor::centre, 0, content);
    fade->enter(Animation::morph());
  }
  m_showedSelection = showsSelection;

  // The footer keeps its last actions while it leaves.
  if (showsSelection) {
    while (QLayoutItem *item = m_footerLayout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    m_footerLayout->addWidget(actionFooter(selected));
  }
  m_footerPresence->setPresent(showsSelection, Animation::morph());
}

QWidget *CaptureLibraryInspector::singleItem(const CaptureLibraryItem &item) {
  auto *section = new QWidget;
  auto *column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  std::optional<CaptureAnalysis> analysis;
  if (const auto found = m_index.analyses().constFind(item.id); found != m_index.analyses().cend()) analysis = *found;
  const bool busy = m_model.operationTitle().has_value();

  // Header: the thumbnail opens the preview.
  auto *thumbnail = new InspectorThumbnail(m_thumbnails, item, 1.45, 16,
                                           item.isVideo ? QStringLiteral("play.fill")
                                                        : QStringLiteral("arrow.up.left.and.arrow.down.right"));
  thumbnail->setAccessibleName(inspectorTr("Quick Look ") + item.name);
  thumbnail->setToolTip(inspectorTr("Quick Look (Space)"));
  thumbnail->setEnabled(!busy);
  connect(thumbnail, &QAbstractButton::clicked, this, [this] { m_model.perform(CaptureLibraryAction::preview); });
  column->addWidget(thumbnail);

  // Title block with chips.
  const auto block = CaptureLibraryPresentation::titleBlock(item, analysis);
  auto *titleBox = new QWidget;
  auto *titleColumn = new QVBoxLayout(titleBox);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->setSpacing(6);
  QLabel *title = inspectorLabel(inspectorBreakable(block.title), Font::system(17, QFont::Bold), Palette::label(), titleBox);
  title->setWordWrap(true);
  title->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (block.describedByAnalysis) title->setToolTip(inspectorTr("Described on this computer by on-device sorting"));
  titleColumn->addWidget(title);
  if (block.secondary) {
    QLabel *secondary = inspectorLabel(inspectorBreakable(*block.secondary), Font::dsCaption(), Palette::tertiaryLabel(), titleBox);
    secondary->setWordWrap(true);
    secondary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleColumn->addWidget(secondary);
  }
  auto *chips = new QWidget;
  auto *flow = new LibraryFlowLayout(6, chips);
  if (analysis && analysis->category && *analysis->category != CaptureCategory::other) {
    const CaptureCategory category = *analysis->category;
    auto *chip = new InspectorChip(captureCategoryTitle(category), captureCategorySymbol(category), std::nullopt, false);
    chip->setToolTip(inspectorTr("Show all ") + captureCategoryTitle(category));
    connect(chip, &QAbstractButton::clicked, this, [this, category] { show(CaptureLibraryScope::category(category)); });
    flow->addWidget(chip);
  }
  if (item.isVideo) {
    auto *chip = new InspectorChip(item.kindTitle(), {}, std::nullopt, false);
    chip->setCursor(Qt::ArrowCursor);
    flow->addWidget(chip);
  }
  if (item.hasDraft)
    flow->addWidget(new InspectorChip(inspectorTr("Unsaved Edits"), {}, Palette::warning(), false));
  else if (item.hasEdits)
    flow->addWidget(new InspectorChip(inspectorTr("Edited"), {}, std::nullopt, false));
  if (analysis) {
    for (const QString &keyword : analysis->keywords) {
      auto *chip = new InspectorChip(keyword, {}, std::nullopt, true);
      setPlainToolTip(chip, inspectorTr("Search for “%1”").arg(keyword));
      connect(chip, &QAbstractButton::clicked, this, [this, keyword] { m_model.setSearchText(keyword); });
      flow->addWidget(chip);
    }
  }
  if (flow->count() > 0) {
    titleColumn->addSpacing(4);
    titleColumn->addWidget(chips);
  } else {
    delete chips;
  }
  column->addWidget(titleBox);

  // Where it came from.
  if (item.source) {
    const CaptureSource source = *item.source;
    auto *card = new InspectorInfoCard(source.appName, source.windowTitle, QStringLiteral("chevron.right"),
                                       [this, icon = LibraryAppIcons::icon(source.bundleIdentifier)](QPainter &painter,
                                                                                                     QRectF rect) {
                                         if (icon.isNull())
                                           SymbolImage::paint(painter, QStringLiteral("macwindow"), rect.center(), 20,
                                                              Palette::tertiaryLabel().resolve(this));
                                         else
                                           icon.paint(&painter, rect.toRect());
                                       });
    setPlainToolTip(card, inspectorTr("Show all captures from ") + source.appName);
    connect(card, &QAbstractButton::clicked, this,
            [this, source] { show(CaptureLibraryScope::app(captureLibraryAppKey(source))); });
    column->addWidget(card);
  }
  if (item.pageURL) {
    const QString address = *item.pageURL;
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
      auto *card = new InspectorInfoCard(CapturedText::host(address).value_or(address), address,
                                         QStringLiteral("arrow.up.right"), [this](QPainter &painter, QRectF rect) {
                                           SymbolImage::paint(painter, QStringLiteral("globe"), rect.center(), 20,
                                                              Palette::tertiaryLabel().resolve(this));
                                         });
      setPlainToolTip(card, inspectorTr("Open ") + address);
      // Only web addresses are opened: a stored address must not start a program.
      connect(card, &QAbstractButton::clicked, this, [url] {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) QDesktopServices::openUrl(url);
      });
      column->addWidget(card);
    }
  }

  if (item.capturedText) {
    if (QWidget *text = textSection(item)) column->addWidget(text);
  }
  auto *information = new QWidget;
  auto *rows = new QVBoxLayout(information);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(7);
  // Values roll only while the same capture stays selected, not from one capture to the next.
  const QString singleKey = QStringLiteral("single:") + item.id + QLatin1Char(':');
  rows->addWidget(detailRow(singleKey + QStringLiteral("Dimensions"), inspectorTr("Dimensions"), item.dimensions()));
  if (item.isVideo) rows->addWidget(detailRow(singleKey + QStringLiteral("Duration"), inspectorTr("Duration"), item.durationText()));
  rows->addWidget(detailRow(singleKey + QStringLiteral("Size on disk"), inspectorTr("Size on disk"), sizeText()));
  rows->addWidget(detailRow(singleKey + QStringLiteral("Created"), inspectorTr("Created"), LibraryDate::fullText(item.createdAt)));
  if (item.createdAt.secsTo(item.modifiedAt) >= 60)
    rows->addWidget(detailRow(singleKey + QStringLiteral("Modified"), inspectorTr("Modified"), LibraryDate::fullText(item.modifiedAt)));
  column->addWidget(inspectorBlock(inspectorTr("Information"), nullptr, information));
  if (!item.capturedText) {
    if (QWidget *text = textSection(item)) column->addWidget(text);
  }
  if (QWidget *similar = similarSection()) column->addWidget(similar);
  return section;
}

QWidget *CaptureLibraryInspector::detailRow(const QString &key, const QString &label, const QString &value) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  QLabel *name = inspectorLabel(label, Font::system(12), Palette::tertiaryLabel(), row);
  name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  name->setMinimumWidth(name->sizeHint().width());
  QLabel *text = rollingLabel(key, value, Font::system(12));
  text->setParent(row);
  text->setAlignment(Qt::AlignRight | Qt::AlignTop);
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(name, 0, Qt::AlignTop);
  layout->addWidget(text, 1);
  return row;
}

QLabel *CaptureLibraryInspector::rollingLabel(const QString &key, const QString &text, const QFont &font) {
  auto *label = new LibraryLabel(text, font, Palette::label());
  label->setMinimumWidth(1);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_nextShownValues.insert(key, text);
  const auto previous = m_shownValues.constFind(key);
  if (previous != m_shownValues.cend() && *previous != text && isVisible()) label->rollText(*previous, text, true);
  return label;
}

QWidget *CaptureLibraryInspector::textSection(const CaptureLibraryItem &item) {
  const QStringList &tokens = m_model.searchTokens();
  auto makeCopy = [this](const QString &text) {
    auto *button = new InspectorIconButton(QStringLiteral("doc.on.doc"), inspectorTr("Copy Text"));
    connect(button, &QAbstractButton::clicked, this, [this, text] {
      QGuiApplication::clipboard()->setText(text);
      m_model.say(inspectorTr("I copied the text."));
    });
    return button;
  };
  auto showMore = [this](QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(m_showsAllText ? inspectorTr("Show Less") : inspectorTr("Show All Text"));
    QFont font = Font::dsCaption();
    font.setWeight(QFont::Medium);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, [this] {
      m_showsAllText = !m_showsAllText;
      if (m_textFold && isVisible()) m_textFoldFrom = m_textFold->height();
      scheduleRebuild();
    });
    return button;
  };
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // The text opens and shuts on the fold spring; a rebuild in the middle carries the motion on.
  const auto folding = [this, content] {
    auto *fold = new LibraryFoldBox(content);
    if (!m_textFoldFrom && m_textFold && m_textFold->isFolding()) m_textFoldFrom = m_textFold->height();
    if (m_textFoldFrom) fold->foldFrom(*std::exchange(m_textFoldFrom, std::nullopt), Animation::fold());
    m_textFold = fold;
    return fold;
  };

  if (item.capturedText) {
    const QString &text = *item.capturedText;
    const bool isLong = CaptureLibraryPresentation::isLongText(text);
    column->addWidget(inspectorText(text, Font::system(12), Palette::label(), tokens,
                                    isLong && !m_showsAllText ? 12 : 0, content, this));
    if (isLong) column->addWidget(showMore(content), 0, Qt::AlignLeft);
    return inspectorBlock(inspectorTr("Text"), makeCopy(text), folding());
  }
  const auto found = m_index.analyses().constFind(item.id);
  if (found != m_index.analyses().cend() && found->version == CaptureAnalysis::kCurrentVersion) {
    const QStringList paragraphs = CaptureLibraryPresentation::orderedParagraphs(*found, tokens);
    if (paragraphs.isEmpty()) {
      delete content;
      return nullptr;
    }
    const qsizetype shown = m_showsAllText ? paragraphs.size() : std::min<qsizetype>(6, paragraphs.size());
    for (qsizetype i = 0; i < shown; ++i) {
      const QString &paragraph = paragraphs[i];
      const QFont font = paragraph.contains(QLatin1Char('\n')) ? Font::inspectorNumeric() : Font::system(12);
      column->addWidget(inspectorText(paragraph, font, Palette::secondaryLabel(), tokens, 0, content, this));
    }
    if (paragraphs.size() > 6) column->addWidget(showMore(content), 0, Qt::AlignLeft);
    return inspectorBlock(inspectorTr("Text"), makeCopy(found->text()), folding());
  }
  if (m_index.readingCount() + m_index.sortingCount() >= 1) {
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new ProgressSpinner(12, content));
    row->addWidget(inspectorLabel(inspectorTr("Reading text…"), Font::dsCaption(), Palette::secondaryLabel(), content));
    row->addStretch(1);
    column->addLayout(row);
    return inspectorBlock(inspectorTr("Text"), nullptr, content);
  }
  delete content;
  return nullptr;
}

QWidget *CaptureLibraryInspector::similarSection() {
  if (m_similar.empty()) return nullptr;
  auto *grid = new QWidget;
  auto *layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(8);
  layout->setVerticalSpacing(8);
  for (size_t i = 0; i < m_similar.size(); ++i) {
    const CaptureLibraryItem &item = m_similar[i];
    auto *cell = new InspectorThumbnail(m_thumbnails, item, 1.3, 7, {});
    cell->setMinimumWidth(10);
    setPlainToolTip(cell, item.name);
    cell->setAccessibleName(inspectorTr("Select ") + item.name);
    connect(cell, &QAbstractButton::clicked, this, [this, id = item.id] { m_model.reveal(id); });
    layout->addWidget(cell, int(i / 3), int(i % 3));
  }
  for (int c = 0; c < 3; ++c) layout->setColumnStretch(c, 1);
  return inspectorBlock(inspectorTr("Similar"), nullptr, grid);
}

QWidget *CaptureLibraryInspector::multipleSelection(const std::vector<CaptureLibraryItem> &items) {
  auto *section = new QWidget;
  auto *column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  const bool animated = m_cardStack && isVisible();
  if (!m_cardStack) m_cardStack = new LibraryCardStack(m_thumbnails);
  m_cardStack->setItems(items, animated);
  column->addWidget(m_cardStack);
  column->addWidget(rollingLabel(QStringLiteral("multiple:count"),
                                 inspectorTr("%1 Captures").arg(QLocale().toString(qlonglong(items.size()))),
                                 Font::system(17, QFont::Bold)));
  const auto recordings = std::count_if(items.cbegin(), items.cend(), [](const auto &item) { return item.isVideo; });
  auto *rowsBox = new QWidget;
  auto *rows = new QVBoxLayout(rowsBox);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(7);
  rows->addWidget(detailRow(QStringLiteral("multiple:screenshots"), inspectorTr("Screenshots"), QLocale().toString(qlonglong(items.size()) - recordings)));
  rows->addWidget(detailRow(QStringLiteral("multiple:recordings"), inspectorTr("Recordings"), QLocale().toString(qlonglong(recordings))));
  rows->addWidget(detailRow(QStringLiteral("multiple:size"), inspectorTr("Size on disk"), sizeText()));
  column->addWidget(inspectorBlock(inspectorTr("Selection"), nullptr, rowsBox));
  return section;
}

QWidget *CaptureLibraryInspector::actionFooter(const std::vector<CaptureLibraryItem> &items) {
  const std::optional<CaptureLibraryItem> item = items.size() == 1 ? std::optional(items.front()) : std::nullopt;
  auto *footer = new QWidget;
  auto *row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  const bool isRecording = item && item->isVideo;
  auto *edit = new GlassActionCapsule(isRecording ? inspectorTr("Edit") : inspectorTr("Annotate"),
                                      isRecording ? QStringLiteral("film") : QStringLiteral("pencil.tip"), std::nullopt,
                                      std::nullopt, std::nullopt, true, false, 34,
                                      [this] { m_model.perform(CaptureLibraryAction::edit); });
  edit->setObjectName(QStringLiteral("inspectorEdit"));
  edit->setEnabled(item.has_value());
  row->addWidget(edit, 1);
  auto *copy = new GlassConfirmButton(QStringLiteral("doc.on.doc"),
                                      item && item->capturedText ? inspectorTr("Copy Text (Ctrl+C)") : inspectorTr("Copy (Ctrl+C)"),
                                      inspectorTr("Copied"), 34, [this] { m_model.perform(CaptureLibraryAction::copy); });
  copy->setObjectName(QStringLiteral("inspectorCopy"));
  row->addWidget(copy);
  auto *more = new QToolButton(footer);
  more->setObjectName(QStringLiteral("inspectorMore"));
  more->setToolTip(inspectorTr("More Actions"));
  more->setAccessibleName(inspectorTr("More capture actions"));
  more->setIcon(SymbolImage::icon(QStringLiteral("ellipsis"), Palette::label().resolve(this), QFont::DemiBold));
  more->setFixedSize(34, 34);
  more->setAutoRaise(true);
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  auto *menu = new QMenu(more);
  const QColor ink = Palette::label().resolve(this);
  const auto add = [&](const QString &title, const QString &symbol, CaptureLibraryAction action) {
    connect(menu->addAction(SymbolImage::icon(symbol, ink), title), &QAction::triggered, this,
            [this, action] { m_model.perform(action); });
  };
  add(inspectorTr("Export…"), QStringLiteral("square.and.arrow.up"), CaptureLibraryAction::exportItems);
  if (item) add(inspectorTr("Rename…"), QStringLiteral("pencil.tip"), CaptureLibraryAction::rename);
  add(CaptureLibraryPresentation::actionTitle(CaptureLibraryAction::reveal), QStringLiteral("folder"),
      CaptureLibraryAction::reveal);
  menu->addSeparator();
  add(inspectorTr("Move to Trash…"), QStringLiteral("trash"), CaptureLibraryAction::trash);
  more->setMenu(menu);
  row->addWidget(more);
  footer->setEnabled(!m_model.operationTitle().has_value());
  return footer;
}
