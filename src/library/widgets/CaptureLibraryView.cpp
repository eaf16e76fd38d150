#include "CaptureLibraryView.h"

#include "artwork/MascotArt.h"
#include "capture/CaptureCoordinator.h"
#include "capture/CaptureHotkeyPreferences.h"
#include "desktop/GlimmoraPreferences.h"
#include "library/widgets/LibraryMark.h"
#include "library/widgets/ToolbarPill.h"
#include "platform/AppWindowSharing.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryPresentation.h"
#include "library/CaptureLibrarySettings.h"
#include "library/LibraryNeighbours.h"
#include "library/widgets/CaptureLibraryInspector.h"
#include "library/widgets/LibraryAppIcons.h"
#include "library/widgets/LibraryCollectionView.h"
#include "library/widgets/LibraryLabel.h"
#include "library/widgets/LibraryPresenceEffect.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "ui/AlertSizing.h"
#include "ui/MenuTint.h"
#include "ui/BrandFonts.h"
#include "ui/Font.h"
#include "ui/GlassIconButton.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassSurface.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/ProgressSpinner.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"
#include "updates/UpdaterManager.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QGridLayout>
#include <QScrollBar>
#include <QWindow>
#include <QApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString viewTr(const char *text) { return QCoreApplication::translate("CaptureLibraryView", text); }

const QString kLayoutKey = QStringLiteral("captureLibrary.layout");
const QString kInspectorVisibleKey = QStringLiteral("captureLibrary.inspectorVisible");
const QString kSortKey = QStringLiteral("captureLibrary.sort");
const QString kCategoriesExpandedKey = QStringLiteral("captureLibrary.categoriesExpanded");
const QString kAppsExpandedKey = QStringLiteral("captureLibrary.appsExpanded");
const QString &kAnalyzeCapturesKey = GlimmoraPreferenceKeys::kLibraryAnalyzeCaptures;
const QString &kSortExistingKey = CaptureLibrarySettings::kSortExistingCapturesKey;
const QString kSortOfferDismissedKey = QStringLiteral("librarySortOfferDismissed");

// A stored Boolean, else the default; anything else stored reads as the default.
bool viewStoredBool(const UserDefaults &defaults, const QString &key, bool fallback) {
  return defaults.storedBool(key).value_or(fallback);
}

QLabel *viewLabel(const QString &text, const QFont &font, const DynamicColor &color, QWidget *parent) {
  return new LibraryLabel(text, font, color, parent);
}

void viewPaintSymbol(QPainter &painter, const QString &name, const QRectF &box, qreal size, const QColor &color,
                     QFont::Weight weight = QFont::Normal) {
  SymbolImage::paint(painter, name, box.center(), size, color, weight);
}

// An alert's informative text, never read as markup: it may quote outside text.
void viewSetPlainInformativeText(QMessageBox *dialog, const QString &text) {
  dialog->setInformativeText(text);
  if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    label->setTextFormat(Qt::PlainText);
}

QString viewFilterSymbol(CaptureLibraryFilter filter) {
  switch (filter) {
    case CaptureLibraryFilter::all: return QStringLiteral("photo.on.rectangle");
    case CaptureLibraryFilter::screenshots: return QStringLiteral("photo");
    case CaptureLibraryFilter::recordings: return QStringLiteral("video");
    case CaptureLibraryFilter::texts: return QStringLiteral("text.viewfinder");
  }
  return {};
}

// One selectable row of the sidebar: icon, title and count. The counts change
// as the analysis goes, every second or so for a large library, and take their
// new values at once: a roll at each would repaint the rows without rest.
class LibrarySidebarRowButton final : public QAbstractButton {
public:
  LibrarySidebarRowButton(QString title, int count, bool selected, std::function<void(QPainter &, QRectF, QColor)> icon)
      : m_title(std::move(title)), m_count(count), m_countText(QLocale().toString(count)), m_selected(selected),
        m_icon(std::move(icon)) {
    setFixedHeight(30);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_title + QStringLiteral(", ") + m_countText);
  }

  [[nodiscard]] int count() const { return m_count; }
  void setCount(int count) {
    if (count == m_count) return;
    m_count = count;
    m_countText = QLocale().toString(count);
    m_countWidth = -1;
    setAccessibleName(m_title + QStringLiteral(", ") + m_countText);
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 9, 9);
    if (m_selected)
      painter.fillPath(shape, Palette::selectedRow().resolve(this));
    else if (underMouse())
      painter.fillPath(shape, Palette::hoverFill().resolve(this));
    const QColor ink = m_selected ? Palette::onSelectedRow().resolve(this) : Palette::label().resolve(this);
    const QColor quiet = m_selected ? Palette::onSelectedRow().resolve(this) : Palette::tertiaryLabel().resolve(this);
    const QRectF content = QRectF(rect()).adjusted(10, 0, -10, 0);
    const QRectF iconBox(content.left(), content.center().y() - 9, 18, 18);
    if (m_icon) painter.drawImage(iconBox.topLeft(), icon(quiet));
    const QFont font = Font::dsBody();
    if (m_countWidth < 0) m_countWidth = QFontMetricsF(font).horizontalAdvance(m_countText);
    painter.setFont(font);
    painter.setPen(quiet);
    painter.drawText(QRectF(content.right() - m_countWidth, 0, m_countWidth, height()), Qt::AlignVCenter | Qt::AlignRight,
                     m_countText);
    painter.setPen(ink);
    const qreal titleLeft = iconBox.right() + 10;
    const qreal titleWidth = content.right() - m_countWidth - 8 - titleLeft;
    if (titleWidth != m_elidedWidth) {
      m_elidedWidth = titleWidth;
      m_elidedTitle = QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, titleWidth);
    }
    painter.drawText(QRectF(titleLeft, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, m_elidedTitle);
  }
  void changeEvent(QEvent *event) override {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) m_countWidth = m_elidedWidth = -1;
  }

private:
  // The icon drawn in `ink`, kept until the ink or the pixel ratio changes.
  const QImage &icon(const QColor &ink) {
    const qreal ratio = devicePixelRatioF();
    if (m_iconImage.isNull() || m_iconInk != ink || m_iconImage.devicePixelRatio() != ratio) {
      m_iconImage = QImage((QSizeF(18, 18) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
      m_iconImage.setDevicePixelRatio(ratio);
      m_iconImage.fill(Qt::transparent);
      QPainter painter(&m_iconImage);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      m_icon(painter, QRectF(0, 0, 18, 18), ink);
      m_iconInk = ink;
    }
    return m_iconImage;
  }

  QString m_title;
  int m_count;
  QString m_countText;
  bool m_selected;
  std::function<void(QPainter &, QRectF, QColor)> m_icon;
  qreal m_countWidth = -1;
  qreal m_elidedWidth = -1;
  QString m_elidedTitle;
  QImage m_iconImage;
  QColor m_iconInk;
};

// The title of a sidebar section, with a chevron that folds it when it can.
class LibrarySidebarHeaderWidget final : public QWidget {
public:
  LibrarySidebarHeaderWidget(QString title, std::optional<bool> expanded, std::function<void()> toggle)
      : m_title(std::move(title)), m_expanded(expanded), m_toggle(std::move(toggle)) {
    setFixedHeight((expanded ? 14 : 4) + QFontMetrics(Font::system(11, QFont::Bold)).height() + 6);
    setAccessibleName(m_title);
    if (expanded) setCursor(Qt::PointingHandCursor);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Palette::tertiaryLabel().resolve(this);
    const QRectF content = QRectF(rect()).adjusted(10, m_expanded ? 14 : 4, -10, -6);
    painter.setFont(Font::system(11, QFont::Bold));
    painter.setPen(ink);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    if (!m_expanded) return;
    const qreal side = SymbolImage::boxSide(9);
    const QPointF centre(content.right() - side / 2, content.center().y());
    painter.translate(centre);
    painter.rotate(*m_expanded ? 0 : -90);
    SymbolImage::paint(painter, QStringLiteral("chevron.down"), QPointF(0, 0), 9, ink, QFont::Bold);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (m_expanded && m_toggle && rect().contains(event->position().toPoint())) m_toggle();
  }

private:
  QString m_title;
  std::optional<bool> m_expanded;
  std::function<void()> m_toggle;
};

// The sidebar's scroll area: Up and Down move through the scopes.
class LibrarySidebarScroll final : public QScrollArea {
public:
  std::function<void(int)> onMove;

protected:
  void keyPressEvent(QKeyEvent *event) override {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
      if (onMove) onMove(event->key() == Qt::Key_Up ? -1 : 1);
      return;
    }
    QScrollArea::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent *event) override {
    setFocus(Qt::MouseFocusReason);
    QScrollArea::mousePressEvent(event);
  }
};

// A round toolbar control showing one symbol on the toolbar pill.
class LibraryToolbarGlyph final : public QToolButton {
public:
  explicit LibraryToolbarGlyph(QString symbol) : m_symbol(std::move(symbol)) {
    setFixedSize(34, 36);
    setFocusPolicy(Qt::NoFocus);
    setPopupMode(QToolButton::InstantPopup);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(1, 1, 32, 32);
    ToolbarPill::paint(painter, pill, this);
    const QColor ink = Palette::label().resolve(this);
    if (SymbolImage::contains(m_symbol)) {
      viewPaintSymbol(painter, m_symbol, pill, 13, ink, QFont::DemiBold);
      return;
    }
    // Up and down arrows side by side, drawn when the symbol set has none.
    painter.setPen(QPen(ink, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = pill.center();
    for (const qreal dx : {-3.5, 3.5}) {
      const qreal dir = dx < 0 ? -1 : 1;
      const QPointF tip(c.x() + dx, c.y() + dir * 6);
      painter.drawLine(QPointF(c.x() + dx, c.y() - dir * 6), tip);
      painter.drawLine(tip, tip + QPointF(-3, -dir * 3));
      painter.drawLine(tip, tip + QPointF(3, -dir * 3));
    }
  }

private:
  QString m_symbol;
};

// Grid or list, as two segments on one pill.
class LibraryLayoutToggle final : public QWidget {
public:
  std::function<void(CaptureLibraryLayout)> onChoose;
  CaptureLibraryLayout layout = CaptureLibraryLayout::grid;

  LibraryLayoutToggle() {
    setFixedSize(2 + 33 + 2 + 33 + 2 + 2, 36);
    setAccessibleName(viewTr("View"));
    setMouseTracking(true);
  }

protected:
  [[nodiscard]] QRectF segment(int index) const { return QRectF(1 + 2 + index * (33 + 2), 1 + 2, 33, 28); }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ToolbarPill::paint(painter, QRectF(1, 1, width() - 2, 32), this);
    const std::array<std::pair<CaptureLibraryLayout, QString>, 2> segments{
        std::pair{CaptureLibraryLayout::grid, QStringLiteral("square.grid.2x2")},
        std::pair{CaptureLibraryLayout::list, QStringLiteral("list.bullet")}};
    for (int i = 0; i < 2; ++i) {
      const QRectF box = segment(i);
      const bool selected = segments[size_t(i)].first == layout;
      if (selected) {
        QPainterPath capsule;
        capsule.addRoundedRect(box, 14, 14);
        painter.fillPath(capsule, Palette::selectedRow().resolve(this));
      }
      const QColor ink = selected ? Palette::onSelectedRow().resolve(this) : Palette::label().resolve(this);
      if (SymbolImage::contains(segments[size_t(i)].second)) {
        viewPaintSymbol(painter, segments[size_t(i)].second, box, 12, ink, QFont::DemiBold);
      } else {
        // Three rows of a list, drawn when the symbol set has none.
        painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int line = -1; line <= 1; ++line) {
          const qreal y = box.center().y() + line * 4.5;
          painter.drawPoint(QPointF(box.center().x() - 6, y));
          painter.drawLine(QPointF(box.center().x() - 3, y), QPointF(box.center().x() + 6, y));
        }
      }
    }
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    for (int i = 0; i < 2; ++i) {
      if (segment(i).contains(event->position()) && onChoose)
        onChoose(i == 0 ? CaptureLibraryLayout::grid : CaptureLibraryLayout::list);
    }
  }
  bool event(QEvent *event) override {
    if (event->type() == QEvent::ToolTip) {
      const auto *help = static_cast<QHelpEvent *>(event);
      setToolTip(segment(0).contains(help->pos()) ? viewTr("Grid view") : viewTr("List view"));
    }
    return QWidget::event(event);
  }
};

// The search field on its pill, with a clear button and a focus ring.
class LibrarySearchField final : public QWidget {
public:
  QLineEdit *edit;
  QToolButton *clear;

  LibrarySearchField() : edit(new QLineEdit(this)), clear(new QToolButton(this)) {
    setFixedSize(222, 36);
    edit->setPlaceholderText(viewTr("Search apps and text"));
    edit->setFrame(false);
    edit->setFont(Font::dsBody());
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    edit->setAccessibleName(viewTr("Search"));
    clear->setToolTip(viewTr("Clear Search"));
    clear->setAutoRaise(true);
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setIcon(SymbolImage::icon(QStringLiteral("xmark.circle.fill"), Palette::tertiaryLabel().resolve(this)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1 + 10 + 18, 1, 1 + 6, 3);
    row->setSpacing(6);
    row->addWidget(edit, 1);
    row->addWidget(clear);
    edit->installEventFilter(this);
    QObject::connect(clear, &QToolButton::clicked, edit, [this] { edit->clear(); });
    QObject::connect(edit, &QLineEdit::textChanged, this, [this] { updateClear(); });
    updateClear();
  }
  void updateClear() {
    const bool empty = edit->text().isEmpty();
    clear->setEnabled(!empty);
    clear->setVisible(!empty);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    if (watched == edit && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
      edit->clear();
      edit->clearFocus();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(1, 1, width() - 2, 32);
    ToolbarPill::paint(painter, pill, this);
    viewPaintSymbol(painter, QStringLiteral("magnifyingglass"), QRectF(pill.left() + 10, pill.top(), 14, pill.height()),
                    12, Palette::tertiaryLabel().resolve(this), QFont::Medium);
    if (edit->hasFocus()) {
      QPainterPath ring;
      ring.addRoundedRect(pill.adjusted(1, 1, -1, -1), 15, 15);
      painter.strokePath(ring, QPen(Palette::dot().resolve(this), 2));
    }
  }
};

// A capsule button of an empty state, with its shortcut after the title.
class LibraryActionPill final : public QAbstractButton {
public:
  LibraryActionPill(QString title, std::optional<QString> hotkey, bool isPrimary)
      : m_title(std::move(title)), m_hotkey(std::move(hotkey)), m_isPrimary(isPrimary) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_title);
  }
  [[nodiscard]] QSize sizeHint() const override {
    qreal width = 32 + QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    if (m_hotkey) width += 8 + QFontMetricsF(hintFont()).horizontalAdvance(*m_hotkey);
    return QSize(int(std::ceil(width)), 34);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.4);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    QColor ink;
    QColor hintInk;
    if (m_isPrimary) {
      painter.fillPath(capsule, Palette::accent().resolve(this));
      ink = Palette::onAccent().resolve(this);
      hintInk = ink;
      hintInk.setAlphaF(hintInk.alphaF() * 0.8);
    } else {
      painter.fillPath(capsule, Palette::libraryControl().resolve(this));
      // A half-point stroke inside the capsule.
      QPainterPath inner;
      const QRectF edge = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
      inner.addRoundedRect(edge, edge.height() / 2, edge.height() / 2);
      painter.strokePath(inner, QPen(Palette::libraryControlEdge().resolve(this), 0.5));
      ink = Palette::label().resolve(this);
      hintInk = Palette::tertiaryLabel().resolve(this);
    }
    painter.setFont(titleFont());
    painter.setPen(ink);
    const qreal titleWidth = QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    painter.drawText(QRectF(16, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    if (m_hotkey) {
      painter.setPen(hintInk);
      painter.setFont(hintFont());
      painter.drawText(QRectF(16 + titleWidth + 8, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, *m_hotkey);
    }
  }

private:
  static QFont titleFont() { return Font::system(13, QFont::DemiBold); }
  // The brand's monospaced face, or the system's fixed-pitch one when it is not registered.
  static QFont hintFont() { return BrandFonts::monospaced(11); }

  QString m_title;
  std::optional<QString> m_hotkey;
  bool m_isPrimary;
};

// The mascot on its plate: the plate shows in the dark appearance only.
class LibraryPosePlate final : public QWidget {
public:
  explicit LibraryPosePlate(const QString &pose) : m_image(MascotArt::picture(pose)) {
    setObjectName(QStringLiteral("LibraryPosePlate"));
    setFixedSize(210, 176);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 44, 44);
    painter.fillPath(plate, Color::dynamic(0x2B2F3E, 0x2B2F3E, 0.0, 1.0).resolve(this));
    if (m_image.isNull()) return;
    QSizeF size = m_image.size();
    size.scale(QSizeF(width(), 145), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_image);
  }

private:
  QImage m_image;
};

// The row of column titles over the list.
class LibraryListHeader final : public QWidget {
public:
  LibraryListHeader() { setFixedHeight(30); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const auto widths = CaptureLibraryPresentation::listColumnWidths(width() - 24);
    painter.setFont(Font::system(11, QFont::Bold));
    painter.setPen(Palette::tertiaryLabel().resolve(this));
    const QString titles[5] = {viewTr("Name"), viewTr("Kind"), viewTr("App"), viewTr("Created"), viewTr("Size")};
    qreal x = 22;
    for (int k = 0; k < 5; ++k) {
      const qreal w = widths[size_t(k)];
      painter.drawText(QRectF(x, 2, w, 28), (k == 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, titles[k]);
      x += w;
    }
    painter.fillRect(QRectF(12, height() - 0.5, width() - 24, 0.5), Palette::hairline().resolve(this));
  }
};

// The sidebar footer's Settings row: gear and title, with a rounded fill while hovered.
class LibrarySettingsRow final : public QAbstractButton {
public:
  LibrarySettingsRow() : m_hover(new SpringAnimator(0.0, this)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(viewTr("Settings"));
    setToolTip(viewTr("Settings"));
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_hover, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  }
  [[nodiscard]] bool isHovering() const { return m_hover->target() > 0.5; }
  [[nodiscard]] QSize sizeHint() const override {
    return QSize(int(std::ceil(20 + 18 + 8 + QFontMetricsF(Font::dsBody()).horizontalAdvance(accessibleName()))), 30);
  }

protected:
  bool event(QEvent *event) override {
    if (event->type() == QEvent::HoverEnter) m_hover->animateTo(1.0, Animation::morphQuick());
    if (event->type() == QEvent::HoverLeave) m_hover->animateTo(0.0, Animation::morphQuick());
    return QAbstractButton::event(event);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const qreal hover = std::clamp(m_hover->value(), 0.0, 1.0); hover > 0) {
      QPainterPath shape;
      shape.addRoundedRect(QRectF(rect()), 8, 8);
      QColor fill = Palette::hoverFill().resolve(this);
      fill.setAlphaF(fill.alphaF() * hover);
      painter.fillPath(shape, fill);
    }
    const QColor ink = Palette::label().resolve(this);
    viewPaintSymbol(painter, QStringLiteral("gearshape"), QRectF(10, 0, 18, height()), 13, ink);
    painter.setFont(Font::dsBody());
    painter.setPen(ink);
    painter.drawText(QRectF(10 + 18 + 8, 0, width() - 46, height()), Qt::AlignVCenter | Qt::AlignLeft, accessibleName());
  }

private:
  SpringAnimator *m_hover;
};

// The transient notice: the library mark and one line on glass.
class LibraryNoticePill final : public QWidget {
public:
  QString text;
  LibraryNoticePill() { setAttribute(Qt::WA_TransparentForMouseEvents); }
  [[nodiscard]] QSize sizeHint() const override {
    return QSize(int(std::ceil(12 + 16 + 8 + QFontMetricsF(Font::system(13, QFont::DemiBold)).horizontalAdvance(text) + 16)),
                 34);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    GlassSurface::paintBackground(painter, capsule, GlimmoraGlass{}, this);
    GlassSurface::paintOutline(painter, capsule, this);
    painter.setFont(Font::system(13, QFont::DemiBold));
    painter.setPen(Palette::label().resolve(this));
    painter.drawText(QRectF(12 + 16 + 8, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text);
  }
};

}  // namespace

// What the sidebar shows: sections of rows under their headers, the first
// straight in the column and the others in boxes that fold.
struct CaptureLibraryView::SidebarSection {
  QString header;
  std::optional<bool> expanded;  // set when the header folds the section
  std::function<void()> toggle;
  QString boxName;  // empty for the rows straight in the column
  struct Row {
    QString title;
    int count = 0;
    bool selected = false;
    CaptureLibraryScope target;
    std::function<void(QPainter &, QRectF, QColor)> icon;
  };
  std::vector<Row> rows;

  // The widgets stay when only counts differ.
  [[nodiscard]] static bool sameShape(const std::vector<SidebarSection> &a, const std::vector<SidebarSection> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SidebarSection &x, const SidebarSection &y) {
      return x.header == y.header && x.expanded == y.expanded && x.boxName == y.boxName &&
             std::equal(x.rows.begin(), x.rows.end(), y.rows.begin(), y.rows.end(), [](const Row &r, const Row &t) {
               return r.title == t.title && r.selected == t.selected && r.target == t.target;
             });
    });
  }
};

struct CaptureLibraryView::Parts {
  QSplitter *splitter = nullptr;
  QWidget *sidebar = nullptr;
  LibrarySidebarScroll *sidebarScroll = nullptr;
  QWidget *sidebarContent = nullptr;
  QWidget *sidebarFooter = nullptr;
  QWidget *detail = nullptr;
  QLabel *title = nullptr;
  LibrarySearchField *search = nullptr;
  LibraryToolbarGlyph *newCapture = nullptr;
  QAction *recordScreen = nullptr;
  LibraryLayoutToggle *layoutToggle = nullptr;
  LibraryToolbarGlyph *sort = nullptr;
  QList<QAction *> sortChoices;
  LibraryToolbarGlyph *inspectorButton = nullptr;
  QWidget *sortOffer = nullptr;
  QLabel *sortOfferMessage = nullptr;
  QStackedWidget *browser = nullptr;
  QWidget *loadingPage = nullptr;
  QWidget *collectionPage = nullptr;
  LibraryListHeader *listHeader = nullptr;
  QWidget *emptyPage = nullptr;
  QLabel *statusLeft = nullptr;
  ProgressSpinner *statusSpinner = nullptr;
  QLabel *statusRight = nullptr;
  ProgressSpinner *indexSpinner = nullptr;
  LibraryNoticePill *notice = nullptr;
  LibraryPresenceEffect *noticePresence = nullptr;
  LibraryPresenceEffect *sortOfferPresence = nullptr;
  SpringAnimator *inspectorPresence = nullptr;
  SpringAnimator *categoriesFold = nullptr;
  SpringAnimator *appsFold = nullptr;
  std::vector<std::function<void()>> foldAppliers;  // size each folding section's rows to its spring
  int inspectorWidth = 316;
  QString emptySignature;
  std::vector<SidebarSection> sidebarShown;
  std::vector<QPointer<LibrarySidebarRowButton>> sidebarRows;  // in the order of sidebarShown's rows
  // The index's counts move at each capture it reads or sorts, dozens of
  // times a second in a large library, and each move repainted the window:
  // they are shown at once, then at most once per pause.
  QTimer countsPause;
  bool countsPending = false;
};

CaptureLibraryView::CaptureLibraryView(CaptureLibraryModel &model, CaptureLibraryIndex &index,
                                       CaptureLibraryThumbnails &thumbnails, UserDefaults &defaults,
                                       CaptureCoordinator &capture, ScreenRecordingManager &recorder,
                                       RecordingBarPresenter &recordingBar, LibraryNeighbours &neighbours, UpdaterManager *updater,
                                       QWidget *parent)
    : QWidget(parent), m_model(model), m_index(index), m_thumbnails(thumbnails), m_defaults(defaults), m_capture(capture),
      m_recorder(recorder), m_recordingBar(recordingBar), m_neighbours(neighbours), m_updater(updater),
      m_parts(std::make_unique<Parts>()) {
  setObjectName(QStringLiteral("CaptureLibraryView"));
  setMinimumSize(860, 540);
  build();
  AppWindowSharing::markOwnWindow(this);

  connect(&m_model, &CaptureLibraryModel::visibleItemsChanged, this, [this] {
    pushCollection();
    refreshDetail();
    refreshStatus();
  });
  connect(&m_model, &CaptureLibraryModel::itemsChanged, this, [this] {
    refreshSidebar();
    refreshDetail();
  });
  connect(&m_model, &CaptureLibraryModel::facetsChanged, this, [this] { refreshSidebar(); });
  connect(&m_model, &CaptureLibraryModel::scopeChanged, this, [this] {
    refreshSidebar();
    refreshDetail();
    refreshToolbar();
  });
  connect(&m_model, &CaptureLibraryModel::loadingChanged, this, [this] {
    refreshDetail();
    refreshStatus();
  });
  connect(&m_model, &CaptureLibraryModel::selectionChanged, this, [this] {
    pushCollection();
    refreshStatus();
  });
  connect(&m_model, &CaptureLibraryModel::searchTextChanged, this, [this] {
    if (m_search->text() != m_model.searchText()) m_search->setText(m_model.searchText());
    refreshDetail();
  });
  connect(&m_model, &CaptureLibraryModel::sortOrderChanged, this, [this] {
    m_defaults.setString(kSortKey, enumName(m_model.sortOrder()));
    refreshToolbar();
  });
  connect(&m_model, &CaptureLibraryModel::stateChanged, this, [this] {
    pushCollection();
    refreshStatus();
    refreshNotice();
    refreshAlerts();
  });
  const auto showCounts = [this] {
    refreshStatus();
    refreshDetail();
    m_parts->countsPause.start();
  };
  m_parts->countsPause.setSingleShot(true);
  m_parts->countsPause.setInterval(kCountsPauseMs);
  connect(&m_parts->countsPause, &QTimer::timeout, this, [this, showCounts] {
    if (std::exchange(m_parts->countsPending, false)) showCounts();
  });
  connect(&m_index, &CaptureLibraryIndex::countsChanged, this, [this, showCounts] {
    if (m_parts->countsPause.isActive()) m_parts->countsPending = true;
    else showCounts();
  });
  // An analysis of a large library comes in every few hundred milliseconds;
  // the cells show none of it unless a search is on.
  connect(&m_index, &CaptureLibraryIndex::analysesChanged, m_collection, [this] { m_collection->analysesChanged(); });
  connect(&m_defaults, &UserDefaults::valueChanged, this, &CaptureLibraryView::settingChanged);
  connect(&m_recorder, &ScreenRecordingManager::stateChanged, this, [this] {
    refreshToolbar();
    m_parts->emptySignature.clear();
    refreshDetail();
  });
  connect(qApp, &QApplication::focusWindowChanged, this, [this](QWindow *window) {
    if (window && window == windowHandle() && isVisible()) m_model.refresh();
  });

  refreshSidebar();
  pushCollection();
  refreshToolbar();
  refreshDetail();
  refreshStatus();
  refreshNotice();
}

CaptureLibraryView::~CaptureLibraryView() = default;

void CaptureLibraryView::build() {
  Parts &p = *m_parts;
  auto *root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  p.splitter = new QSplitter(Qt::Horizontal, this);
  p.splitter->setChildrenCollapsible(false);
  p.splitter->setHandleWidth(1);
  root->addWidget(p.splitter);

  // Sidebar.
  p.sidebar = new QWidget;
  p.sidebar->setObjectName(QStringLiteral("LibrarySidebar"));
  p.sidebar->setMinimumWidth(200);
  p.sidebar->setMaximumWidth(300);
  auto *sidebarColumn = new QVBoxLayout(p.sidebar);
  sidebarColumn->setContentsMargins(0, 8, 0, 0);
  sidebarColumn->setSpacing(0);
  p.sidebarScroll = new LibrarySidebarScroll;
  p.sidebarScroll->setWidgetResizable(true);
  p.sidebarScroll->setFrameShape(QFrame::NoFrame);
  p.sidebarScroll->setFocusPolicy(Qt::StrongFocus);
  p.sidebarScroll->setAccessibleName(viewTr("Library"));
  p.sidebarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  p.sidebarScroll->viewport()->setAutoFillBackground(false);
  p.sidebarScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  p.sidebarScroll->onMove = [this](int offset) { moveScope(offset); };
  // Sections fold and unfold by the height of their rows.
  const auto makeFold = [this](const QString &key, const QString &name) {
    auto *spring = new SpringAnimator(viewStoredBool(m_defaults, key, true) ? 1.0 : 0.0, this);
    const auto apply = [this, spring, name] {
      QWidget *content = m_parts->sidebarScroll->widget();
      auto *rows = content ? content->findChild<QWidget *>(name) : nullptr;
      if (!rows) return;
      const double value = spring->value();
      const bool resting = !spring->isRunning();
      rows->setVisible(!(resting && value < 0.5));
      rows->setMaximumHeight(resting && value >= 0.5
                                 ? QWIDGETSIZE_MAX
                                 : int(std::lround(rows->sizeHint().height() * std::clamp(value, 0.0, 1.0))));
    };
    connect(spring, &SpringAnimator::valueChanged, this, apply);
    connect(spring, &SpringAnimator::finished, this, apply);
    m_parts->foldAppliers.push_back(apply);
    return spring;
  };
  p.categoriesFold = makeFold(kCategoriesExpandedKey, QStringLiteral("LibrarySidebarCategoryRows"));
  p.appsFold = makeFold(kAppsExpandedKey, QStringLiteral("LibrarySidebarAppRows"));
  sidebarColumn->addWidget(p.sidebarScroll, 1);
  p.sidebarFooter = new QWidget;
  p.sidebarFooter->setObjectName(QStringLiteral("LibrarySidebarFooter"));
  auto *footerRow = new QHBoxLayout(p.sidebarFooter);
  footerRow->setContentsMargins(10, 6, 10, 10);
  footerRow->setSpacing(8);
  auto *settings = new LibrarySettingsRow;
  settings->setObjectName(QStringLiteral("LibrarySettingsButton"));
  connect(settings, &QAbstractButton::clicked, this, [this] { m_neighbours.openSettings(); });
  footerRow->addWidget(settings, 1);
  // A newer version, once the updater has found one.
  UpdaterManager *updater = m_updater;
  auto *download = new GlassIconButton(QStringLiteral("arrow.down"), QString(), 30, 12, true, std::nullopt, [updater] {
    if (updater) updater->runUserCheck();
  });
  download->setObjectName(QStringLiteral("LibraryDownloadButton"));
  download->hide();
  auto *downloadPresence = new LibraryPresenceEffect(0.7, LibraryPresenceEffect::Anchor::centre, 0, download);
  const auto showUpdate = [download, downloadPresence, updater] {
    const auto version = updater ? updater->availableUpdateVersion() : std::nullopt;
    if (version) download->setHelp(viewTr("Download Glimmora ") + *version);
    downloadPresence->setPresent(version.has_value(), Animation::morph());
  };
  if (updater) connect(updater, &UpdaterManager::changed, download, showUpdate);
  showUpdate();
  footerRow->addWidget(download);
  sidebarColumn->addWidget(p.sidebarFooter);
  p.splitter->addWidget(p.sidebar);

  // Detail column: toolbar, sort offer, browser, status bar.
  p.detail = new QWidget;
  p.detail->setObjectName(QStringLiteral("LibraryDetail"));
  auto *detailColumn = new QVBoxLayout(p.detail);
  detailColumn->setContentsMargins(0, 0, 0, 0);
  detailColumn->setSpacing(0);
  auto *toolbar = new QWidget;
  auto *toolbarRow = new QHBoxLayout(toolbar);
  toolbarRow->setContentsMargins(16, 8, 12, 6);
  toolbarRow->setSpacing(8);
  auto *titles = new QVBoxLayout;
  titles->setSpacing(0);
  p.title = viewLabel(QString(), Font::system(15, QFont::Bold), Palette::label(), toolbar);
  p.title->setObjectName(QStringLiteral("LibraryScopeTitle"));
  titles->addWidget(p.title);
  titles->addWidget(viewLabel(QStringLiteral("Glimmora"), Font::dsCaption(), Palette::secondaryLabel(), toolbar));
  toolbarRow->addLayout(titles);
  toolbarRow->addStretch(1);
  p.search = new LibrarySearchField;
  m_search = p.search->edit;
  connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setSearchText(text); });
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (text.isEmpty() && !m_model.searchText().isEmpty()) m_model.setSearchText(QString());
  });
  toolbarRow->addWidget(p.search);
  auto *find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] { m_search->setFocus(Qt::ShortcutFocusReason); });

  p.newCapture = new LibraryToolbarGlyph(QStringLiteral("plus"));
  p.newCapture->setToolTip(viewTr("New capture"));
  p.newCapture->setAccessibleName(viewTr("New Capture"));
  auto *newMenu = new QMenu(p.newCapture);
  MenuTint::follow(newMenu);
  MenuTint::setSymbol(newMenu->addAction(viewTr("Capture Fullscreen"), [this] { m_capture.captureFullscreen(); }),
                      QStringLiteral("macwindow"), newMenu);
  MenuTint::setSymbol(newMenu->addAction(viewTr("Capture Window"), [this] { m_capture.captureWindow(); }),
                      QStringLiteral("macwindow.on.rectangle"), newMenu);
  MenuTint::setSymbol(newMenu->addAction(viewTr("Capture Area"), [this] { m_capture.captureArea(); }),
                      QStringLiteral("rectangle.dashed"), newMenu);
  newMenu->addSeparator();
  p.recordScreen = newMenu->addAction(viewTr("Record Screen"), this, [this] { m_recordingBar.showPicker(); });
  MenuTint::setSymbol(p.recordScreen, QStringLiteral("record.circle"), newMenu);
  AppWindowSharing::markOwnWindow(newMenu);
  p.newCapture->setMenu(newMenu);
  toolbarRow->addWidget(p.newCapture);

  p.layoutToggle = new LibraryLayoutToggle;
  p.layoutToggle->onChoose = [this](CaptureLibraryLayout layout) { setLayout(layout); };
  toolbarRow->addWidget(p.layoutToggle);

  p.sort = new LibraryToolbarGlyph(QStringLiteral("arrow.up.arrow.down"));
  p.sort->setToolTip(viewTr("Sort captures"));
  p.sort->setAccessibleName(viewTr("Sort"));
  auto *sortMenu = new QMenu(p.sort);
  sortMenu->addSection(viewTr("Sort By"));
  auto *sortGroup = new QActionGroup(sortMenu);
  for (const auto order : enumCases<CaptureLibrarySort>()) {
    QAction *choice = sortMenu->addAction(captureLibrarySortTitle(order));
    choice->setCheckable(true);
    choice->setData(int(order));
    sortGroup->addAction(choice);
    connect(choice, &QAction::triggered, this, [this, order] { m_model.setSortOrder(order); });
    p.sortChoices.push_back(choice);
  }
  sortMenu->addSeparator();
  QAction *refresh = sortMenu->addAction(viewTr("Refresh"), this, [this] { m_model.refresh(); });
  MenuTint::follow(sortMenu);
  MenuTint::setSymbol(refresh, QStringLiteral("arrow.clockwise"), sortMenu);
  refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  addAction(refresh);
  AppWindowSharing::markOwnWindow(sortMenu);
  p.sort->setMenu(sortMenu);
  toolbarRow->addWidget(p.sort);

  p.inspectorButton = new LibraryToolbarGlyph(QStringLiteral("sidebar.right"));
  p.inspectorButton->setPopupMode(QToolButton::DelayedPopup);
  connect(p.inspectorButton, &QToolButton::clicked, this, [this] { setInspectorVisible(!inspectorVisible()); });
  auto *toggleInspector = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), this);
  connect(toggleInspector, &QShortcut::activated, this, [this] { setInspectorVisible(!inspectorVisible()); });
  toolbarRow->addWidget(p.inspectorButton);
  detailColumn->addWidget(toolbar);

  // The offer to sort the captures made before sorting began.
  p.sortOffer = new QWidget;
  p.sortOffer->setObjectName(QStringLiteral("LibrarySortOffer"));
  p.sortOffer->setFixedHeight(64);
  auto *offerRow = new QHBoxLayout(p.sortOffer);
  offerRow->setContentsMargins(16, 0, 16, 0);
  offerRow->setSpacing(12);
  auto *sparkles = new QLabel;
  {
    const qreal side = SymbolImage::boxSide(15);
    QImage image(QSize{int(side), int(side)} * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SymbolImage::paint(painter, QStringLiteral("sparkles"), QPointF(side / 2, side / 2), 15,
                       Palette::secondaryLabel().resolve(this), QFont::Medium);
    painter.end();
    sparkles->setPixmap(QPixmap::fromImage(image));
  }
  offerRow->addWidget(sparkles);
  auto *offerText = new QVBoxLayout;
  offerText->setSpacing(2);
  offerText->addWidget(viewLabel(viewTr("Sort your existing captures?"), Font::dsHeadline(), Palette::label(), p.sortOffer));
  p.sortOfferMessage = viewLabel(QString(), Font::dsCallout(), Palette::secondaryLabel(), p.sortOffer);
  p.sortOfferMessage->setWordWrap(true);
  p.sortOfferMessage->setMaximumHeight(2 * QFontMetrics(Font::dsCallout()).lineSpacing() + 2);
  offerText->addWidget(p.sortOfferMessage);
  offerRow->addLayout(offerText, 1);
  offerRow->addSpacing(12);
  auto *notNow = new GlassCapsuleButton(viewTr("Not Now"), QString(), 30, false, std::nullopt,
                                        [this] { m_defaults.setBool(kSortOfferDismissedKey, true); });
  notNow->setObjectName(QStringLiteral("LibrarySortOfferDismiss"));
  offerRow->addWidget(notNow);
  auto *accept = new GlassCapsuleButton(viewTr("Sort Captures"), QString(), 30, true, std::nullopt, [this] {
    m_defaults.setBool(kSortExistingKey, true);
    if (const auto &latest = m_index.latestItems()) m_index.sync(latest);
  });
  accept->setObjectName(QStringLiteral("LibrarySortOfferAccept"));
  offerRow->addWidget(accept);
  detailColumn->addWidget(p.sortOffer);
  p.sortOffer->hide();
  p.sortOfferPresence = new LibraryPresenceEffect(1.0, LibraryPresenceEffect::Anchor::centre, 0, p.sortOffer);
  connect(p.sortOfferPresence, &LibraryPresenceEffect::presenceChanged, p.sortOffer, [offer = p.sortOffer](qreal value) {
    offer->setFixedHeight(int(std::lround(64 * std::clamp(value, 0.0, 1.0))));
  });

  // Browser: loading, collection or empty state.
  p.browser = new QStackedWidget;
  p.loadingPage = new QWidget;
  auto *loadingColumn = new QVBoxLayout(p.loadingPage);
  loadingColumn->addStretch(1);
  loadingColumn->addWidget(new ProgressSpinner(32), 0, Qt::AlignCenter);
  loadingColumn->addStretch(1);
  p.browser->addWidget(p.loadingPage);
  p.collectionPage = new QWidget;
  auto *collectionColumn = new QVBoxLayout(p.collectionPage);
  collectionColumn->setContentsMargins(0, 0, 0, 0);
  collectionColumn->setSpacing(0);
  p.listHeader = new LibraryListHeader;
  collectionColumn->addWidget(p.listHeader);
  m_collection = new LibraryCollectionView(m_thumbnails);
  m_collection->setIndex(&m_index);
  m_collection->onAction = [this](CaptureLibraryAction action) { m_model.perform(action); };
  m_collection->onSelectionChanged = [this](const QSet<QString> &ids) { m_model.setSelection(ids); };
  collectionColumn->addWidget(m_collection, 1);
  p.browser->addWidget(p.collectionPage);
  p.emptyPage = new QWidget;
  p.browser->addWidget(p.emptyPage);
  detailColumn->addWidget(p.browser, 1);

  // Status bar.
  auto *divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setObjectName(QStringLiteral("LibraryDivider"));
  detailColumn->addWidget(divider);
  auto *status = new QWidget;
  status->setFixedHeight(30);
  auto *statusRow = new QHBoxLayout(status);
  statusRow->setContentsMargins(16, 0, 16, 0);
  statusRow->setSpacing(8);
  QFont statusFont = Font::dsCaption();
  p.statusSpinner = new ProgressSpinner(12);
  statusRow->addWidget(p.statusSpinner);
  p.statusLeft = viewLabel(QString(), statusFont, Palette::tertiaryLabel(), status);
  p.statusLeft->setObjectName(QStringLiteral("LibraryStatusSummary"));
  statusRow->addWidget(p.statusLeft);
  statusRow->addStretch(1);
  p.indexSpinner = new ProgressSpinner(12);
  statusRow->addWidget(p.indexSpinner);
  p.statusRight = viewLabel(QString(), statusFont, Palette::tertiaryLabel(), status);
  p.statusRight->setObjectName(QStringLiteral("LibraryStatusProgress"));
  statusRow->addWidget(p.statusRight);
  detailColumn->addWidget(status);
  p.splitter->addWidget(p.detail);

  m_inspector = new CaptureLibraryInspector(m_model, m_index, m_thumbnails);
  m_inspector->setMinimumWidth(260);
  m_inspector->setMaximumWidth(420);
  p.splitter->addWidget(m_inspector);
  p.splitter->setStretchFactor(0, 0);
  p.splitter->setStretchFactor(1, 1);
  p.splitter->setStretchFactor(2, 0);
  p.splitter->setSizes({236, 700, 316});
  m_inspector->setVisible(inspectorVisible());
  // The inspector column slides open and shut by its width.
  p.inspectorPresence = new SpringAnimator(inspectorVisible() ? 1.0 : 0.0, this);
  connect(p.inspectorPresence, &SpringAnimator::valueChanged, this, [this](double value) {
    Parts &parts = *m_parts;
    QList<int> sizes = parts.splitter->sizes();
    if (sizes.size() < 3) return;
    const int shared = sizes[1] + sizes[2];
    const int width = std::max(1, int(std::lround(parts.inspectorWidth * std::max(0.0, value))));
    sizes[2] = std::min(width, shared - 1);
    sizes[1] = shared - sizes[2];
    parts.splitter->setSizes(sizes);
  });
  connect(p.inspectorPresence, &SpringAnimator::finished, this, [this] {
    m_inspector->setMinimumWidth(260);
    if (m_parts->inspectorPresence->target() < 0.5) m_inspector->hide();
  });

  p.notice = new LibraryNoticePill;
  p.notice->setParent(p.detail);
  p.notice->hide();
  p.noticePresence = new LibraryPresenceEffect(0.92, LibraryPresenceEffect::Anchor::bottom, 10, p.notice);
}

void CaptureLibraryView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Palette::panel().resolve(this));
  const Parts &p = *m_parts;
  painter.fillRect(p.detail->geometry(), Palette::libraryGround().resolve(this));
  // Hairlines between the columns and above the status bar.
  const QColor hairline = Palette::hairline().resolve(this);
  painter.fillRect(QRectF(p.detail->geometry().left() - 0.5, 0, 0.5, height()), hairline);
  const int statusTop = p.detail->geometry().bottom() - 30;
  painter.fillRect(QRectF(p.detail->geometry().left(), statusTop, p.detail->width(), 0.5), hairline);
  if (p.sortOffer->isVisible()) {
    const QRect offer = p.sortOffer->geometry().translated(p.detail->pos());
    painter.fillRect(QRectF(offer.left(), offer.bottom() + 0.5, offer.width(), 0.5), hairline);
  }
}

void CaptureLibraryView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  refreshNotice();
}

std::vector<CaptureLibraryScope> CaptureLibraryView::sidebarScopes() const {
  return CaptureLibraryPresentation::sidebarScopes(viewStoredBool(m_defaults, kAnalyzeCapturesKey, true),
                                                   viewStoredBool(m_defaults, kCategoriesExpandedKey, true),
                                                   viewStoredBool(m_defaults, kAppsExpandedKey, true),
                                                   m_model.categoryFacets(), m_model.appFacets());
}

void CaptureLibraryView::moveScope(int offset) {
  m_model.setScope(CaptureLibraryPresentation::movedScope(sidebarScopes(), m_model.scope(), offset));
}

QString CaptureLibraryView::scopeTitle() const {
  return CaptureLibraryPresentation::scopeTitle(m_model.scope(), m_model.appFacets());
}

QString CaptureLibraryView::hotkey(CaptureHotkeyAction action) const {
  return CaptureHotkeyPreferences::shortcut(action, m_defaults).displayText();
}

bool CaptureLibraryView::showsSortOffer() const {
  return viewStoredBool(m_defaults, kAnalyzeCapturesKey, true) && !viewStoredBool(m_defaults, kSortExistingKey, false) &&
         !viewStoredBool(m_defaults, kSortOfferDismissedKey, false) && m_index.unsortedExistingCount() > 0;
}

CaptureLibraryLayout CaptureLibraryView::layout() const {
  return enumFromName<CaptureLibraryLayout>(m_defaults.string(kLayoutKey).value_or(QString()))
      .value_or(CaptureLibraryLayout::grid);
}

void CaptureLibraryView::setLayout(CaptureLibraryLayout layout) {
  if (layout == this->layout()) return;
  m_defaults.setString(kLayoutKey, enumName(layout));
}

bool CaptureLibraryView::inspectorVisible() const { return viewStoredBool(m_defaults, kInspectorVisibleKey, true); }

void CaptureLibraryView::setInspectorVisible(bool visible) { m_defaults.setBool(kInspectorVisibleKey, visible); }

CaptureLibraryView::Browser CaptureLibraryView::browser() const {
  if (m_model.items().empty() && m_model.isLoading()) return Browser::loading;
  if (!m_model.visibleItems().empty()) return Browser::collection;
  return Browser::empty;
}

QString CaptureLibraryView::statusText() const {
  if (const auto &operation = m_model.operationTitle()) return *operation;
  return CaptureLibraryPresentation::selectionSummary(int(m_model.visibleItems().size()), int(m_model.selection().size()));
}

QString CaptureLibraryView::statusProgressText() const {
  return CaptureLibraryPresentation::indexProgressText(m_index.readingCount(), m_index.sortingCount());
}

void CaptureLibraryView::settingChanged(const QString &key) {
  if (key == kLayoutKey) {
    pushCollection();
    refreshDetail();
    refreshToolbar();
  } else if (key == kInspectorVisibleKey) {
    Parts &p = *m_parts;
    const bool visible = inspectorVisible();
    if (!visible && !m_inspector->isHidden() && !p.inspectorPresence->isRunning())
      p.inspectorWidth = std::max(260, m_inspector->width());
    m_inspector->setMinimumWidth(1);
    if (visible) m_inspector->setVisible(true);
    p.inspectorPresence->animateTo(visible ? 1.0 : 0.0, Animation::morph());
    if (!p.inspectorPresence->isRunning()) {
      m_inspector->setMinimumWidth(260);
      m_inspector->setVisible(visible);
    }
    refreshToolbar();
  } else if (key == kAnalyzeCapturesKey) {
    if (!viewStoredBool(m_defaults, kAnalyzeCapturesKey, true) && m_model.scope() && m_model.scope()->isCategory())
      m_model.setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::all));
    refreshSidebar();
    refreshDetail();
  } else if (key == kCategoriesExpandedKey || key == kAppsExpandedKey) {
    refreshSidebar();
    SpringAnimator *fold = key == kCategoriesExpandedKey ? m_parts->categoriesFold : m_parts->appsFold;
    fold->animateTo(viewStoredBool(m_defaults, key, true) ? 1.0 : 0.0, Animation::fold());
    for (const auto &apply : m_parts->foldAppliers) apply();
  } else if (key == kSortExistingKey || key == kSortOfferDismissedKey) {
    refreshDetail();
  }
}

std::vector<CaptureLibraryView::SidebarSection> CaptureLibraryView::sidebarSections() const {
  const auto scope = m_model.scope();
  std::vector<SidebarSection> sections;
  SidebarSection &library = sections.emplace_back();
  library.header = viewTr("Library");
  for (const auto filter : enumCases<CaptureLibraryFilter>()) {
    const auto target = CaptureLibraryScope::kind(filter);
    const bool selected = scope == target || (!scope && filter == CaptureLibraryFilter::all);
    library.rows.push_back({captureLibraryFilterTitle(filter), m_model.count(filter), selected, target,
                            [filter](QPainter &painter, QRectF box, QColor ink) {
                              viewPaintSymbol(painter, viewFilterSymbol(filter), box, 14, ink);
                            }});
  }
  const bool analyze = viewStoredBool(m_defaults, kAnalyzeCapturesKey, true);
  if (analyze && !m_model.categoryFacets().empty()) {
    SidebarSection &categories = sections.emplace_back();
    const bool expanded = viewStoredBool(m_defaults, kCategoriesExpandedKey, true);
    categories.header = viewTr("Categories");
    categories.expanded = expanded;
    categories.toggle = [this, expanded] { m_defaults.setBool(kCategoriesExpandedKey, !expanded); };
    categories.boxName = QStringLiteral("LibrarySidebarCategoryRows");
    for (const auto &facet : m_model.categoryFacets()) {
      const auto target = CaptureLibraryScope::category(facet.category);
      const QString symbol = captureCategorySymbol(facet.category);
      categories.rows.push_back({captureCategoryTitle(facet.category), facet.count, scope == target, target,
                                 [symbol](QPainter &painter, QRectF box, QColor ink) {
                                   viewPaintSymbol(painter, SymbolImage::contains(symbol) ? symbol : QStringLiteral("folder"),
                                                   box, 14, ink);
                                 }});
    }
  }
  if (!m_model.appFacets().empty()) {
    SidebarSection &apps = sections.emplace_back();
    const bool expanded = viewStoredBool(m_defaults, kAppsExpandedKey, true);
    apps.header = viewTr("Apps");
    apps.expanded = expanded;
    apps.toggle = [this, expanded] { m_defaults.setBool(kAppsExpandedKey, !expanded); };
    apps.boxName = QStringLiteral("LibrarySidebarAppRows");
    for (const auto &facet : m_model.appFacets()) {
      const auto target = CaptureLibraryScope::app(facet.id);
      const QIcon icon = LibraryAppIcons::icon(facet.bundleIdentifier);
      apps.rows.push_back({facet.name, facet.count, scope == target, target, [icon](QPainter &painter, QRectF box, QColor ink) {
                             if (icon.isNull())
                               viewPaintSymbol(painter, QStringLiteral("macwindow"), box, 14, ink);
                             else
                               icon.paint(&painter, box.toRect());
                           }});
    }
  }
  return sections;
}

void CaptureLibraryView::refreshSidebar() {
  Parts &p = *m_parts;
  std::vector<SidebarSection> sections = sidebarSections();
  p.title->setText(scopeTitle());
  // The analysis of a large library changes the counts every few hundred
  // milliseconds: the rows shown take them in place.
  if (p.sidebarScroll->widget() && SidebarSection::sameShape(sections, p.sidebarShown)) {
    auto button = p.sidebarRows.begin();
    for (const SidebarSection &section : sections)
      for (const SidebarSection::Row &row : section.rows)
        if (LibrarySidebarRowButton *shown = *button++) shown->setCount(row.count);
    p.sidebarShown = std::move(sections);
    return;
  }
  const int scrollValue = p.sidebarScroll->verticalScrollBar() ? p.sidebarScroll->verticalScrollBar()->value() : 0;
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(10, 0, 10, 28);
  column->setSpacing(1);
  std::vector<QPointer<LibrarySidebarRowButton>> buttons;
  for (const SidebarSection &section : sections) {
    column->addWidget(new LibrarySidebarHeaderWidget(section.header, section.expanded, section.toggle));
    QVBoxLayout *rows = column;
    if (!section.boxName.isEmpty()) {
      // The rows of a folding section, in a box whose height the fold spring sets.
      auto *box = new QWidget;
      box->setObjectName(section.boxName);
      rows = new QVBoxLayout(box);
      rows->setContentsMargins(0, 0, 0, 0);
      rows->setSpacing(1);
      column->addWidget(box);
    }
    for (const SidebarSection::Row &row : section.rows) {
      auto *button = new LibrarySidebarRowButton(row.title, row.count, row.selected, row.icon);
      buttons.push_back(button);
      connect(button, &QAbstractButton::clicked, this, [this, target = row.target] { m_model.setScope(target); });
      rows->addWidget(button);
    }
  }
  column->addStretch(1);
  delete p.sidebarScroll->takeWidget();
  p.sidebarScroll->setWidget(content);
  content->setAutoFillBackground(false);
  for (const auto &apply : p.foldAppliers) apply();
  p.sidebarScroll->verticalScrollBar()->setValue(scrollValue);
  p.sidebarRows = std::move(buttons);
  p.sidebarShown = std::move(sections);
}

void CaptureLibraryView::pushCollection() {
  CaptureLibraryCollection value;
  value.revision = m_model.contentRevision();
  value.layout = layout();
  // The collection reads the items only when they are new: a selection or state change copies none,
  // and a few changed items come as steps.
  // A list made whole off the GUI thread comes shared; one changed in place is copied.
  const auto whole = [this] {
    if (const auto &shared = m_model.sharedVisibleItems()) return shared;
    return std::make_shared<const std::vector<CaptureLibraryItem>>(m_model.visibleItems());
  };
  const CaptureLibraryCollection &shown = m_collection->value();
  if (m_collection->reloadCount() == 0 || value.layout != shown.layout)
    value.items = whole();
  else if (value.revision != shown.revision && !(value.edits = m_model.visibleEditsSince(shown.revision)))
    value.items = whole();
  value.searchTokens = m_model.searchTokens();
  value.selection = m_model.selection();
  value.isBusy = m_model.operationTitle().has_value();
  m_collection->apply(std::move(value));
}

void CaptureLibraryView::refreshToolbar() {
  Parts &p = *m_parts;
  p.title->setText(scopeTitle());
  p.recordScreen->setEnabled(m_recorder.state() == ScreenRecordingState::idle);
  p.layoutToggle->layout = layout();
  p.layoutToggle->update();
  for (QAction *choice : std::as_const(p.sortChoices)) choice->setChecked(choice->data().toInt() == int(m_model.sortOrder()));
  const QString inspectorText = inspectorVisible() ? viewTr("Hide Inspector") : viewTr("Show Inspector");
  p.inspectorButton->setToolTip(inspectorText);
  p.inspectorButton->setAccessibleName(inspectorText);
}

void CaptureLibraryView::refreshDetail() {
  Parts &p = *m_parts;
  const bool offer = showsSortOffer();
  p.sortOfferPresence->setPresent(offer, Animation::morph());
  if (offer) p.sortOfferMessage->setText(CaptureLibraryPresentation::sortOfferMessage(m_index.unsortedExistingCount()));
  p.listHeader->setVisible(layout() == CaptureLibraryLayout::list);
  switch (browser()) {
    case Browser::loading: p.browser->setCurrentWidget(p.loadingPage); return;
    case Browser::collection: p.browser->setCurrentWidget(p.collectionPage); return;
    case Browser::empty: break;
  }
  const auto state = CaptureLibraryPresentation::emptyState(m_model.searchText(), m_model.scope(), scopeTitle());
  const bool recordingIdle = m_recorder.state() == ScreenRecordingState::idle;
  const QString signature = state.pose + state.title + state.message + QString::number(state.pills.size()) +
                            (recordingIdle ? QLatin1Char('1') : QLatin1Char('0'));
  p.browser->setCurrentWidget(p.emptyPage);
  if (signature == p.emptySignature) return;
  p.emptySignature = signature;
  delete p.emptyPage->layout();
  qDeleteAll(p.emptyPage->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
  auto *column = new QVBoxLayout(p.emptyPage);
  column->setContentsMargins(24, 0, 24, 30);
  column->setSpacing(0);
  column->addStretch(1);
  column->addWidget(new LibraryPosePlate(state.pose), 0, Qt::AlignHCenter);
  column->addSpacing(12 + 6);
  QLabel *title = viewLabel(state.title, Font::system(17, QFont::Bold), Palette::label(), p.emptyPage);
  title->setObjectName(QStringLiteral("LibraryEmptyTitle"));
  title->setAlignment(Qt::AlignHCenter);
  title->setWordWrap(true);
  column->addWidget(title);
  column->addSpacing(12);
  QLabel *message = viewLabel(state.message, Font::dsBody(), Palette::secondaryLabel(), p.emptyPage);
  message->setObjectName(QStringLiteral("LibraryEmptyMessage"));
  message->setAlignment(Qt::AlignHCenter);
  message->setWordWrap(true);
  message->setFixedWidth(std::min(380, QFontMetrics(Font::dsBody()).horizontalAdvance(state.message) + 4));
  message->setFixedHeight(message->heightForWidth(message->width()));
  column->addWidget(message, 0, Qt::AlignHCenter);
  if (!state.pills.empty()) {
    column->addSpacing(12 + 8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (const auto &pill : state.pills) {
      auto *button = new LibraryActionPill(pill.title, pill.hotkey ? std::optional(hotkey(*pill.hotkey)) : std::nullopt,
                                           pill.isPrimary);
      button->setObjectName(QStringLiteral("LibraryActionPill"));
      if (!pill.hotkey) {
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.setSearchText(QString()); });
      } else if (*pill.hotkey == CaptureHotkeyAction::textCapture) {
        connect(button, &QAbstractButton::clicked, this, [this] { m_capture.captureText(); });
      } else if (*pill.hotkey == CaptureHotkeyAction::area) {
        connect(button, &QAbstractButton::clicked, this, [this] { m_capture.captureArea(); });
      } else {
        button->setEnabled(recordingIdle);
        connect(button, &QAbstractButton::clicked, this, [this] { m_recordingBar.showPicker(); });
      }
      row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
  }
  column->addStretch(1);
}

void CaptureLibraryView::refreshStatus() {
  Parts &p = *m_parts;
  p.statusSpinner->setVisible(m_model.operationTitle().has_value());
  p.statusLeft->setText(statusText());
  const QString progress = statusProgressText();
  if (!progress.isEmpty()) {
    p.indexSpinner->setVisible(true);
    p.statusRight->setVisible(true);
    p.statusRight->setText(progress);
    const QString tip = viewTr("Glimmora reads the text in each capture so search can find it, then sorts it into a "
                               "category. All on this computer.");
    p.statusRight->setToolTip(tip);
    p.indexSpinner->setToolTip(tip);
  } else {
    p.statusRight->setVisible(false);
    p.indexSpinner->setVisible(m_model.isLoading());
    p.indexSpinner->setToolTip(viewTr("Refreshing Library"));
  }
}

void CaptureLibraryView::refreshNotice() {
  Parts &p = *m_parts;
  const auto &notice = m_model.notice();
  if (!notice) {
    p.noticePresence->setPresent(false, Animation::morph());
    return;
  }
  p.notice->text = *notice;
  const QSize size = p.notice->sizeHint();
  p.notice->setGeometry((p.detail->width() - size.width()) / 2, p.detail->height() - 46 - size.height(), size.width(),
                        size.height());
  auto *mark = p.notice->findChild<LibraryMark *>();
  if (!mark) mark = new LibraryMark(16, std::nullopt, p.notice);
  mark->setGeometry(12, (size.height() - 16) / 2, 16, 16);
  p.noticePresence->setPresent(true, Animation::morph());
  p.notice->raise();
  p.notice->update();
}

void CaptureLibraryView::refreshAlerts() {
  if (m_alert) {
    // The rename field follows the model's text both ways.
    auto *field = m_alert->findChild<QLineEdit *>(QStringLiteral("LibraryRenameField"));
    if (field && field->text() != m_model.renameText()) {
      field->setText(m_model.renameText());
      field->selectAll();
    }
    return;
  }
  QPointer<CaptureLibraryView> self(this);
  if (m_model.renamingItem()) {
    auto *dialog = new QMessageBox(this);
    m_alert = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(viewTr("Rename Capture"));
    dialog->setText(viewTr("Rename Capture"));
    dialog->setTextFormat(Qt::PlainText);
    auto *field = new QLineEdit(m_model.renameText(), dialog);
    field->setObjectName(QStringLiteral("LibraryRenameField"));
    field->selectAll();
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout())) grid->addWidget(field, 1, 2);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_model.setRenameText(text); });
    QPushButton *rename = dialog->addButton(viewTr("Rename"), QMessageBox::AcceptRole);
    rename->setObjectName(QStringLiteral("LibraryRenameConfirm"));
    dialog->addButton(viewTr("Cancel"), QMessageBox::RejectRole);
    dialog->setDefaultButton(rename);
    const auto enableRename = [rename](const QString &text) { rename->setEnabled(!text.trimmed().isEmpty()); };
    connect(field, &QLineEdit::textChanged, rename, enableRename);
    enableRename(field->text());
    AlertSizing::fit(*dialog, field);
    connect(dialog, &QMessageBox::finished, this, [this, dialog, rename] {
      const bool confirmed = dialog->clickedButton() == rename;
      m_alert.clear();
      if (confirmed)
        m_model.rename();
      else
        m_model.setRenamingItem(std::nullopt);
    });
    AppWindowSharing::markOwnWindow(dialog);
    dialog->open();
    field->setFocus();
    return;
  }
  if (!m_model.pendingTrash().empty()) {
    const auto count = m_model.pendingTrash().size();
    const QString title = count == 1 ? viewTr("Move capture to Trash?")
                                     : viewTr("Move %1 captures to Trash?").arg(qulonglong(count));
    auto *dialog = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    viewSetPlainInformativeText(
        dialog, viewTr("The local files and their edits will move to Trash. Exported copies will remain available."));
    m_alert = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTextFormat(Qt::PlainText);
    QPushButton *move = dialog->addButton(viewTr("Move to Trash"), QMessageBox::DestructiveRole);
    QPushButton *cancel = dialog->addButton(viewTr("Cancel"), QMessageBox::RejectRole);
    dialog->setDefaultButton(cancel);
    AlertSizing::fit(*dialog);
    connect(dialog, &QMessageBox::finished, this, [this, dialog, move] {
      const bool confirmed = dialog->clickedButton() == move;
      m_alert.clear();
      if (confirmed)
        m_model.movePendingItemsToTrash();
      else
        m_model.setPendingTrash({});
    });
    AppWindowSharing::markOwnWindow(dialog);
    dialog->open();
    return;
  }
  if (const auto &error = m_model.errorMessage()) {
    const QString title = viewTr("The Library action could not be completed");
    auto *dialog = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, this);
    viewSetPlainInformativeText(dialog, *error);
    m_alert = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTextFormat(Qt::PlainText);
    AlertSizing::fit(*dialog);
    connect(dialog, &QMessageBox::finished, this, [this] {
      m_alert.clear();
      m_model.setErrorMessage(std::nullopt);
    });
    AppWindowSharing::markOwnWindow(dialog);
    dialog->open();
  }
}

void CaptureLibraryView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  m_index.start();
  // The sidebar offers a newer version: a quiet look for one, at most hourly.
  if (m_updater) m_updater->checkForUpdateInformation();
  if (const auto stored = enumFromName<CaptureLibrarySort>(m_defaults.string(kSortKey).value_or(QString())))
    m_model.setSortOrder(*stored);
  else
    m_model.setSortOrder(CaptureLibrarySort::newest);
  m_model.refresh();
}

void CaptureLibraryView::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
}
