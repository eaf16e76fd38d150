#include "PoboPanelView.h"

#include "capture/CaptureHotkeyAction.h"
#include "capture/CaptureHotkeyPreferences.h"
#include "mascot/PoboSprites.h"
#include "mascot/PoboColors.h"
#include "mascot/PoboShapes.h"
#include "mascot/PoboSideTabModel.h"
#include "mascot/widgets/PoboCommands.h"
#include "mascot/widgets/PoboDesktop.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "mascot/widgets/PoboRecording.h"
#include "mascot/widgets/PoboWork.h"
#include "mascot/widgets/PoboPanelTiles.h"
#include "mascot/widgets/PoboSurface.h"
#include "platform/UserDefaults.h"
#include "ui/AppearanceScope.h"
#include "ui/EditorMark.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr double kPanelLeftRoom = 40;
constexpr double kPanelVerticalRoom = 24;
constexpr double kPanelColumnWidth = 320;

QString panelText(const char *text) { return QCoreApplication::translate("PoboPanelView", text); }

// A label that paints plain text in a kit colour, following the appearance.
class PoboPanelLabel final : public QLabel {
public:
  PoboPanelLabel(const QString &text, const QFont &font, const DynamicColor &color, QWidget *parent)
      : QLabel(parent), m_color(color) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    applyColor();
  }

protected:
  void paintEvent(QPaintEvent *event) override {
    applyColor();
    QLabel::paintEvent(event);
  }

private:
  void applyColor() {
    QPalette colours = palette();
    const QColor resolved = m_color.resolve(this);
    if (colours.color(QPalette::WindowText) == resolved) return;
    colours.setColor(QPalette::WindowText, resolved);
    setPalette(colours);
  }

  DynamicColor m_color;
};

// The emblem of the header: three corners of a capture frame and a dot.
class PoboMarkView final : public QWidget {
public:
  explicit PoboMarkView(QWidget *parent) : QWidget(parent) { setFixedSize(22, 22); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const bool dark = AppearanceScope::isDark(this);
    const double side = std::min(width(), height());
    EditorMark::paint(painter, QRectF(0, 0, side, side), Color::ink().resolve(dark), PoboColors::green().resolve(dark));
  }
};

// A round button with a symbol on the faint control fill.
class PoboCloseButton final : public QAbstractButton {
public:
  explicit PoboCloseButton(QWidget *parent) : QAbstractButton(parent) {
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(panelText("Close"));
    setAccessibleName(panelText("Close the panel"));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppearanceScope::isDark(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush((isDown() ? Palette::pressedFill() : Palette::fill()).resolve(dark));
    painter.drawEllipse(rect());
    SymbolImage::paint(painter, QStringLiteral("xmark"), QRectF(rect()).center(), 10,
                       Palette::secondaryLabel().resolve(dark), QFont::Bold);
  }
};

}  // namespace

// The pin: "Pin" with a pin symbol on a capsule, inked while pinned.
class PoboPinButton final : public QAbstractButton {
public:
  explicit PoboPinButton(QWidget *parent) : QAbstractButton(parent) {
    setText(panelText("Pin"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(26);
    const double symbol = SymbolImage::boxSide(10);
    setFixedWidth(int(std::ceil(9 + symbol + 5 + QFontMetricsF(Font::system(11, QFont::DemiBold)).horizontalAdvance(text()) + 9)));
    connect(this, &QAbstractButton::toggled, this, [this] { describe(); });
    describe();
  }

  void describe() {
    const QString help = isChecked() ? panelText("Release the panel") : panelText("Keep the panel open");
    setToolTip(help);
    setAccessibleName(help);
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppearanceScope::isDark(this);
    QColor fill = isChecked() ? Color::ink().resolve(dark) : Palette::fill().resolve(dark);
    if (isChecked()) fill.setAlphaF(0.88f);
    QPainterPath capsule;
    capsule.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, fill);
    const QColor ink = isChecked() ? Color::inkInverse().resolve(dark) : Palette::label().resolve(dark);
    SymbolImage::paintRow(painter, rect(), isChecked() ? QStringLiteral("pin.fill") : QStringLiteral("pin"), 10,
                          QFont::DemiBold, text(), Font::system(11, QFont::DemiBold), ink, 5);
  }
};

// The place to drop image files: the waving mascot with a document and a
// dashed border that turns green while a drag hovers it.
class PoboDropZone final : public QWidget {
public:
  PoboDropZone(PoboSideTabModel &model, PoboSprites &sprites, QWidget *parent)
      : QWidget(parent), m_model(model), m_sprites(sprites) {
    setAcceptDrops(true);
    setMinimumHeight(70);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(panelText("Drop an image here to open it in the editor."));
    connect(&m_model, &PoboSideTabModel::dropTargetedChanged, this, qOverload<>(&QWidget::update));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = AppearanceScope::isDark(this);
    QColor edge = m_model.dropTargeted() ? PoboColors::green().resolve(dark) : Color::ink().resolve(dark);
    if (!m_model.dropTargeted()) edge.setAlphaF(0.28f);
    QPen pen(edge, 1.5);
    pen.setDashPattern({4 / 1.5, 3 / 1.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    double x = 12;
    const QImage picture = m_sprites.image(QStringLiteral("documento"), PoboDot::green, false);
    if (!picture.isNull()) {
      const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(70, 57), Qt::KeepAspectRatio);
      painter.drawImage(QRectF(QPointF(x + (70 - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), picture);
      x += 70 + 10;
    }
    const QFont font = Font::system(12);
    const PoboTextBlock text = PoboTextBlock::layout(panelText("Drop an image here to open it in the editor."), font,
                                                     width() - x - 12, 4);
    text.paint(painter, QPointF(x, (height() - text.height) / 2), font, Palette::secondaryLabel().resolve(dark));
  }

  void dragEnterEvent(QDragEnterEvent *event) override {
    if (!event->mimeData()->hasUrls()) {
      event->ignore();
      return;
    }
    m_model.setDropTargeted(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }
  void dragMoveEvent(QDragMoveEvent *event) override {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }
  void dragLeaveEvent(QDragLeaveEvent *) override { m_model.setDropTargeted(false); }
  void dropEvent(QDropEvent *event) override {
    m_model.setDropTargeted(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_model.openImages(urls);
  }

private:
  PoboSideTabModel &m_model;
  PoboSprites &m_sprites;
};

QString PoboPanelView::libraryShortcutText() {
  // Written like the capture shortcuts beside it (Ctrl+Shift+L).
  constexpr qint64 kPanelLibraryKeyCode = 37;  // L
  using Modifiers = HotkeyShortcut::Modifiers;
  return HotkeyShortcut{Modifiers{Modifiers::command | Modifiers::shift}, kPanelLibraryKeyCode}.displayText();
}

QString PoboPanelView::shortcutText(int captureAction) const {
  const auto action = static_cast<CaptureHotkeyAction>(captureAction);
  const auto shortcuts = CaptureHotkeyPreferences::shortcuts({action}, m_world.defaults);
  const auto found = shortcuts.find(action);
  return found == shortcuts.end() ? QString() : found->second.displayText();
}

PoboPanelView::PoboPanelView(PoboSideTabModel &model, const PoboEnvironment &world, PoboSprites &sprites, QWidget *parent)
    : QWidget(parent), m_model(model), m_world(world), m_sprites(sprites) {
  setAccessibleName(panelText("Glimmora panel"));
  AppearanceScope::repaintOnChange(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(int(kPanelLeftRoom) + 14, int(kPanelVerticalRoom) + 14, 14, int(kPanelVerticalRoom) + 14);
  layout->setSpacing(12);
  layout->addWidget(makeHeader());
  layout->addWidget(makeSearch());
  layout->addWidget(makeActions());
  m_recentsContent = new QWidget(this);
  m_recentsLayout = new QVBoxLayout(m_recentsContent);
  m_recentsLayout->setContentsMargins(0, 0, 0, 0);
  m_recentsLayout->setSpacing(6);
  layout->addWidget(m_recentsContent);
  m_dropZone = new PoboDropZone(m_model, m_sprites, this);
  layout->addWidget(m_dropZone, 1);
  auto *library = new PoboRowButton(panelText("Open the library"),
                                    libraryShortcutText(), this);
  connect(library, &QAbstractButton::clicked, this, [this] { m_model.openLibrary(); });
  layout->addWidget(library);
  // The key the row shows works here, as in the application's other windows.
  auto *libraryKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), this);
  libraryKey->setContext(Qt::WindowShortcut);
  connect(libraryKey, &QShortcut::activated, this, [this] { m_model.openLibrary(); });
  rebuildRecents();
  connect(&m_model, &PoboSideTabModel::recentsChanged, this, &PoboPanelView::rebuildRecents);
  connect(&m_model, &PoboSideTabModel::focusSearchChanged, this, [this] {
    m_search->setFocus(Qt::OtherFocusReason);
    m_searchBox->update();
  });
}

PoboPanelView::~PoboPanelView() = default;

QWidget *PoboPanelView::makeHeader() {
  auto *header = new QWidget(this);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new PoboMarkView(header));
  row->addWidget(new PoboPanelLabel(QStringLiteral("Glimmora"), Font::system(15, QFont::Bold), Palette::label(), header));
  row->addStretch(1);
  m_pin = new PoboPinButton(header);
  m_pin->setChecked(m_model.pinned());
  connect(m_pin, &QAbstractButton::clicked, this, [this] { m_model.setPinned(!m_model.pinned()); });
  connect(&m_model, &PoboSideTabModel::pinnedChanged, m_pin, [this] { m_pin->setChecked(m_model.pinned()); });
  row->addWidget(m_pin);
  auto *close = new PoboCloseButton(header);
  connect(close, &QAbstractButton::clicked, this, [this] {
    if (m_model.onClose) m_model.onClose();
  });
  row->addWidget(close);
  return header;
}

QWidget *PoboPanelView::makeSearch() {
  m_searchBox = new QWidget(this);
  m_searchBox->setFixedHeight(32);
  m_searchBox->installEventFilter(this);
  auto *row = new QHBoxLayout(m_searchBox);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(7);
  auto *glass = new QLabel(m_searchBox);
  glass->setFixedSize(int(std::ceil(SymbolImage::boxSide(11))), int(std::ceil(SymbolImage::boxSide(11))));
  glass->installEventFilter(this);
  glass->setObjectName(QStringLiteral("magnifyingglass"));
  row->addWidget(glass);
  m_search = new QLineEdit(m_searchBox);
  m_search->setFrame(false);
  m_search->setPlaceholderText(panelText("Search captures and texts"));
  m_search->setFont(Font::system(12));
  m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
  m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
  m_search->setText(m_model.search());
  m_search->installEventFilter(this);
  connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setSearch(text); });
  connect(m_search, &QLineEdit::returnPressed, this, [this] { m_model.submitSearch(); });
  row->addWidget(m_search, 1);
  return m_searchBox;
}

QWidget *PoboPanelView::makeActions() {
  auto *actions = new QWidget(this);
  auto *rows = new QVBoxLayout(actions);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  auto *tiles = new QHBoxLayout;
  tiles->setSpacing(8);
  auto *small = new QHBoxLayout;
  small->setSpacing(8);
  rows->addLayout(tiles);
  rows->addLayout(small);
  const PoboEnvironment &world = m_world;
  auto hand = [this](std::function<void()> operation) {
    return [this, operation] {
      if (m_model.onLeave) m_model.onLeave(operation);
    };
  };
  auto addTile = [&](const QString &title, const char *symbol, std::optional<DynamicColor> tint, CaptureHotkeyAction action,
                     std::function<void()> operation) {
    auto *tile = new PoboPanelTile(title, shortcutText(int(action)), QLatin1String(symbol), tint, actions);
    connect(tile, &QAbstractButton::clicked, this, hand(operation));
    tiles->addWidget(tile);
  };
  addTile(panelText("Area"), "rectangle.dashed", std::nullopt, CaptureHotkeyAction::area,
          [commands = &world.commands] { commands->captureArea(); });
  addTile(panelText("Text"), "text.viewfinder", std::nullopt, CaptureHotkeyAction::textCapture,
          [commands = &world.commands] { commands->captureText(); });
  addTile(panelText("Record"), "record.circle", PoboColors::red(), CaptureHotkeyAction::screenRecording,
          [commands = &world.commands] { commands->recordScreen(); });
  auto addSmall = [&](const QString &title, const char *symbol, CaptureHotkeyAction action, std::function<void()> operation) {
    auto *button = new PoboSmallAction(title, shortcutText(int(action)), QLatin1String(symbol), actions);
    connect(button, &QAbstractButton::clicked, this, hand(operation));
    small->addWidget(button);
  };
  addSmall(panelText("Window"), "macwindow.on.rectangle", CaptureHotkeyAction::window,
           [commands = &world.commands] { commands->captureWindow(); });
  addSmall(panelText("Full screen"), "macwindow", CaptureHotkeyAction::fullscreen,
           [commands = &world.commands] { commands->captureFullscreen(); });
  return actions;
}

void PoboPanelView::rebuildRecents() {
  while (QLayoutItem *item = m_recentsLayout->takeAt(0)) {
    if (QWidget *widget = item->widget()) widget->deleteLater();
    if (QLayout *inner = item->layout()) {
      while (QLayoutItem *cell = inner->takeAt(0)) {
        if (QWidget *widget = cell->widget()) widget->deleteLater();
        delete cell;
      }
    }
    delete item;
  }
  m_recentsLayout->addWidget(
      new PoboPanelLabel(panelText("Recent"), Font::system(11, QFont::Bold), Palette::secondaryLabel(), m_recentsContent));
  if (m_model.recents().isEmpty()) {
    auto *empty = new PoboPanelLabel(panelText("I have not captured anything yet."), Font::system(12), Palette::secondaryLabel(),
                                     m_recentsContent);
    empty->setContentsMargins(0, 4, 0, 4);
    m_recentsLayout->addWidget(empty);
    return;
  }
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  int index = 0;
  for (const PoboRecent &recent : m_model.recents()) {
    auto *tile = new PoboRecentTile(recent, m_recentsContent);
    connect(tile, &QAbstractButton::clicked, this, [this, recent] { m_model.open(recent); });
    grid->addWidget(tile, index / 2, index % 2);
    ++index;
  }
  m_recentsLayout->addLayout(grid);
}

QRectF PoboPanelView::column() const {
  return QRectF(kPanelLeftRoom, kPanelVerticalRoom, kPanelColumnWidth, height() - 2 * kPanelVerticalRoom);
}

QPainterPath PoboPanelView::columnShape() const { return PoboShapes::unevenRoundedRect(column(), 20, 0, 0, 20); }

void PoboPanelView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = columnShape();
  PoboSurface::paintBelow(painter, shape, 20, this);
  PoboSurface::paintOutline(painter, shape, this);
}

bool PoboPanelView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_searchBox && event->type() == QEvent::Paint) {
    QPainter painter(m_searchBox);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppearanceScope::isDark(m_searchBox);
    QPainterPath box;
    box.addRoundedRect(QRectF(m_searchBox->rect()), 10, 10);
    painter.fillPath(box, Palette::fill().resolve(dark));
    if (m_search->hasFocus()) {
      QColor ink = Color::ink().resolve(dark);
      ink.setAlphaF(0.55f);
      painter.setPen(QPen(ink, 1));
      painter.drawRoundedRect(QRectF(m_searchBox->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    } else {
      painter.setPen(QPen(Palette::hairline().resolve(dark), 0.5));
      painter.drawRoundedRect(QRectF(m_searchBox->rect()).adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);
    }
    return false;
  }
  if (watched->objectName() == QLatin1String("magnifyingglass") && event->type() == QEvent::Paint) {
    auto *label = static_cast<QWidget *>(watched);
    QPainter painter(label);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, QStringLiteral("magnifyingglass"), QRectF(label->rect()).center(), 11,
                       Palette::secondaryLabel().resolve(label), QFont::DemiBold);
    return true;
  }
  if (watched == m_search && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) m_searchBox->update();
  // A panel opened by the pointer does not take the keyboard from the
  // application below it; a click into the field does, as in any window.
  if ((watched == m_search || watched == m_searchBox) && event->type() == QEvent::MouseButtonPress) {
    window()->activateWindow();
    m_search->setFocus(Qt::MouseFocusReason);
  }
  if (watched == m_search && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    if (m_model.onClose) m_model.onClose();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PoboPanelView::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    if (m_model.onClose) m_model.onClose();
    return;
  }
  QWidget::keyPressEvent(event);
}
