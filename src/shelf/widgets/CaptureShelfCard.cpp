#include "CaptureShelfCard.h"

#include "platform/AppWindowSharing.h"
#include "shelf/CaptureShelf.h"
#include "shelf/CaptureShelfMetrics.h"
#include "shelf/widgets/ShelfChipButton.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr int kCornerInset = 7;
constexpr int kPillPadding = 10;
constexpr int kPillSpacing = 5;

QRectF cardBounds() { return QRectF(0, 0, CaptureShelfCard::kWidth, CaptureShelfCard::kHeight); }

// The picture scaled to fill `size` (aspect kept) and cropped to it, centred.
QImage filledPicture(const QImage &picture, QSize size, qreal ratio) {
  const QSize pixels = (QSizeF(size) * ratio).toSize();
  QImage filled(pixels, QImage::Format_ARGB32_Premultiplied);
  filled.fill(Qt::black);
  if (!picture.isNull()) {
    const QSize scaled = picture.size().scaled(pixels, Qt::KeepAspectRatioByExpanding);
    QPainter painter(&filled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint((pixels.width() - scaled.width()) / 2, (pixels.height() - scaled.height()) / 2), scaled),
                      picture);
  }
  filled.setDevicePixelRatio(ratio);
  return filled;
}

// A soft blur of about five points that keeps the picture's solid edges:
// shrinking and enlarging smoothly twice comes close to a Gaussian.
QImage softlyBlurred(const QImage &picture) {
  if (picture.isNull()) return picture;
  QImage image = picture;
  for (int pass = 0; pass < 2; ++pass) {
    const QSize small(std::max(1, image.width() / 6), std::max(1, image.height() / 6));
    image = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  image.setDevicePixelRatio(picture.devicePixelRatio());
  return image;
}

}  // namespace

CaptureShelfCard::CaptureShelfCard(CaptureShelf &shelf, ShelfItem item, QWidget *parent)
    : QWidget(parent), m_shelf(shelf), m_item(std::move(item)), m_coverFade(new SpringAnimator(0.0, this)),
      m_spinner(new QTimer(this)) {
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  setToolTip(ShelfCardTexts::toolTip(m_item.kind));
  setAccessibleName(ShelfCardTexts::accessibleName(m_item.kind));
  m_spinner->setInterval(80);
  connect(m_spinner, &QTimer::timeout, this, [this] {
    m_spinnerStep = (m_spinnerStep + 1) % 12;
    update();
  });
  connect(m_coverFade, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&m_shelf, &CaptureShelf::isMovingChanged, this, &CaptureShelfCard::refresh);
  connect(&m_shelf, &CaptureShelf::draggingIDChanged, this, &CaptureShelfCard::refresh);
  buildChips();
  refresh();
}

CaptureShelfCard::~CaptureShelfCard() = default;

void CaptureShelfCard::setItem(ShelfItem item) {
  if (item.thumbnail.cacheKey() != m_item.thumbnail.cacheKey()) {
    m_filled = QImage();
    m_blurred = QImage();
    m_face = QImage();
  }
  m_item = std::move(item);
  refresh();
}

bool CaptureShelfCard::isDragged() const { return m_shelf.draggingID() == m_item.id; }

bool CaptureShelfCard::showsHoverActions() const { return m_isHovered && !isDragged() && !m_shelf.isMoving(); }

CaptureShelfCard::Overlay CaptureShelfCard::overlay() const {
  if (m_item.activity) return Overlay::activity;
  if (m_item.flash) return Overlay::flash;
  if (showsHoverActions()) return Overlay::actions;
  if (m_item.kind == PreviewMediaKind::video) return Overlay::playBadge;
  return Overlay::none;
}

ShelfChipButton *CaptureShelfCard::chip(OverlayCardAction action) const {
  const auto found = m_chips.find(action);
  return found == m_chips.end() ? nullptr : found->second;
}

void CaptureShelfCard::setPresentationOpacity(double opacity) {
  if (qFuzzyCompare(opacity, m_opacity)) return;
  m_opacity = opacity;
  update();
}

void CaptureShelfCard::buildChips() {
  const OverlayCardLayout &layout = OverlayCardLayout::standard();
  const PreviewMediaKind kind = m_item.kind;
  const auto make = [&](OverlayCardAction action, ShelfChipButton::Shape shape) {
    if (!OverlayCardActions::isOffered(action, kind)) return;
    const bool isCircle = shape == ShelfChipButton::Shape::circle;
    auto *button = new ShelfChipButton(shape, isCircle ? OverlayCardActions::cornerSymbol(action, kind) : QString(),
                                       isCircle ? QString() : OverlayCardActions::label(action, kind),
                                       OverlayCardActions::help(action, kind), [this, action] { perform(action); }, this);
    button->setObjectName(enumName(action));
    button->hide();
    m_chips[action] = button;
  };
  for (OverlayCardAction action : {layout.topLeading, layout.topTrailing, layout.bottomLeading, layout.bottomTrailing})
    make(action, ShelfChipButton::Shape::circle);
  for (OverlayCardAction action : layout.pills) make(action, ShelfChipButton::Shape::pill);
  layoutChips();
}

void CaptureShelfCard::layoutChips() {
  const OverlayCardLayout &layout = OverlayCardLayout::standard();
  const int margin = ShelfChipButton::kMargin;
  const int side = int(ShelfChipButton::kCircleSide) + 2 * margin;
  const int near = kCornerInset - margin;
  const int farX = kWidth - kCornerInset - int(ShelfChipButton::kCircleSide) - margin;
  const int farY = kHeight - kCornerInset - int(ShelfChipButton::kCircleSide) - margin;
  const auto place = [&](OverlayCardAction action, int x, int y) {
    if (auto *button = chip(action)) button->setGeometry(x, y, side, side);
  };
  place(layout.topLeading, near, near);
  place(layout.topTrailing, farX, near);
  place(layout.bottomLeading, near, farY);
  place(layout.bottomTrailing, farX, farY);

  QList<ShelfChipButton *> pills;
  for (OverlayCardAction action : layout.pills)
    if (auto *button = chip(action)) pills.append(button);
  if (pills.isEmpty()) return;
  const double row = kWidth - 2 * kPillPadding;
  const double width = (row - kPillSpacing * double(pills.size() - 1)) / double(pills.size());
  const int height = int(ShelfChipButton::kPillHeight) + 2 * margin;
  for (qsizetype i = 0; i < pills.size(); ++i) {
    const double x = kPillPadding + double(i) * (width + kPillSpacing);
    pills[i]->setGeometry(int(std::lround(x)) - margin, (kHeight - height) / 2, int(std::lround(width)) + 2 * margin, height);
  }
}

void CaptureShelfCard::updateChipStates() {
  if (auto *trash = chip(OverlayCardAction::deleteCapture)) {
    const bool blocked = m_shelf.isDeleteBlocked(m_item.id);
    trash->setEnabled(!blocked);
    trash->setHelp(blocked ? ShelfCardTexts::deleteBlockedHelp()
                           : OverlayCardActions::help(OverlayCardAction::deleteCapture, m_item.kind));
  }
}

void CaptureShelfCard::refresh() {
  const Overlay now = overlay();
  const bool actions = now == Overlay::actions;
  if (actions) updateChipStates();
  for (auto &[action, button] : m_chips) button->setVisible(actions);
  const bool covered = now == Overlay::activity || now == Overlay::flash || now == Overlay::actions;
  if (now != Overlay::none) m_shownOverlay = now;
  if (covered || now == Overlay::playBadge) m_coverFade->animateTo(1.0, Animation::morphQuick());
  else m_coverFade->animateTo(0.0, Animation::morphQuick());
  if (now == Overlay::activity) {
    if (!m_spinner->isActive()) m_spinner->start();
  } else {
    m_spinner->stop();
  }
  update();
}

const QImage &CaptureShelfCard::filledThumbnail() {
  const qreal ratio = devicePixelRatioF();
  if (m_filled.isNull() || !qFuzzyCompare(m_filled.devicePixelRatio(), ratio))
    m_filled = filledPicture(m_item.thumbnail, size(), ratio);
  return m_filled;
}

const QImage &CaptureShelfCard::blurredThumbnail() {
  if (m_blurred.isNull() || m_blurred.size() != filledThumbnail().size()) m_blurred = softlyBlurred(filledThumbnail());
  return m_blurred;
}

const QImage &CaptureShelfCard::restingFace() {
  const QImage &filled = filledThumbnail();
  const QColor border = Palette::strongHairline().resolve(this);
  if (m_face.isNull() || m_face.size() != filled.size() || m_faceBorder != border) {
    m_face = QImage(filled.size(), QImage::Format_ARGB32_Premultiplied);
    m_face.setDevicePixelRatio(filled.devicePixelRatio());
    m_face.fill(Qt::transparent);
    QPainter painter(&m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = cardBounds();
    painter.setClipPath(Drawing::continuousRoundedRect(bounds, CaptureShelfMetrics::kCardCornerRadius));
    painter.drawImage(bounds, filled);
    painter.setClipping(false);
    Drawing::strokeInside(painter, bounds, CaptureShelfMetrics::kCardCornerRadius, 1.0, border);
    m_faceBorder = border;
  }
  return m_face;
}

void CaptureShelfCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(m_opacity * (isDragged() ? 0.35 : 1.0));
  const QRectF bounds = cardBounds();
  const Overlay now = overlay();
  const double fade = m_coverFade->value();
  const Overlay shown = now == Overlay::none ? m_shownOverlay : now;
  if (fade <= 0 || shown == Overlay::none) {
    painter.drawImage(QPointF(0, 0), restingFace());
    return;
  }
  const QPainterPath shape = Drawing::continuousRoundedRect(bounds, CaptureShelfMetrics::kCardCornerRadius);
  painter.save();
  painter.setClipPath(shape);
  const bool blurs = shown == Overlay::activity || shown == Overlay::flash || shown == Overlay::actions;
  painter.drawImage(bounds, filledThumbnail());
  if (blurs) {
    painter.save();
    painter.setOpacity(painter.opacity() * fade);
    painter.drawImage(bounds, blurredThumbnail());
    painter.restore();
  }
  painter.save();
  painter.setOpacity(painter.opacity() * std::clamp(fade, 0.0, 1.0));
  switch (shown) {
  case Overlay::activity:
    paintStatus(painter, ShelfCardTexts::status(m_item.activity.value_or(ShelfActivity::compressing)), true);
    break;
  case Overlay::flash:
    paintStatus(painter, m_item.flash ? m_item.flash->text() : QString(), false);
    break;
  case Overlay::actions:
    painter.fillRect(bounds, QColor(0, 0, 0, 46));
    break;
  case Overlay::playBadge:
    paintPlayBadge(painter);
    break;
  case Overlay::none:
    break;
  }
  painter.restore();
  painter.restore();
  Drawing::strokeInside(painter, bounds, CaptureShelfMetrics::kCardCornerRadius, 1.0, Palette::strongHairline().resolve(this));
}

void CaptureShelfCard::paintStatus(QPainter &painter, const QString &text, bool spinner) {
  const QRectF bounds = cardBounds();
  painter.fillRect(bounds, QColor(0, 0, 0, 107));
  const QFont font = Font::system(12, QFont::DemiBold);
  const QRectF textArea = bounds.adjusted(10, 0, -10, 0);
  const QRectF textBox = QFontMetricsF(font).boundingRect(textArea, Qt::AlignHCenter | Qt::TextWordWrap, text);
  const qreal icon = spinner ? 16 : 20;
  const qreal total = icon + 6 + textBox.height();
  const qreal top = bounds.center().y() - total / 2;
  const QPointF iconCentre(bounds.center().x(), top + icon / 2);
  if (spinner) {
    // The indeterminate spinner: twelve spokes, the brightest one turning.
    painter.save();
    painter.translate(iconCentre);
    for (int spoke = 0; spoke < 12; ++spoke) {
      const int age = (m_spinnerStep - spoke + 12) % 12;
      painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(1.0 - age / 13.0)), 1.6, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(0, -4), QPointF(0, -7.5));
      painter.rotate(30);
    }
    painter.restore();
  } else {
    SymbolImage::paint(painter, QStringLiteral("checkmark"), iconCentre, 18, Qt::white, QFont::DemiBold);
  }
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(textArea.left(), top + icon + 6, textArea.width(), textBox.height()),
                   Qt::AlignHCenter | Qt::TextWordWrap, text);
}

void CaptureShelfCard::paintPlayBadge(QPainter &painter) {
  const QRectF badge(8, kHeight - 8 - 22, 22, 22);
  const QPainterPath circle = Drawing::circle(badge);
  Drawing::shadow(painter, circle, QColor(0, 0, 0, 51), 2, QPointF(0, 1));
  painter.fillPath(circle, QColor::fromRgbF(1, 1, 1, 0.92f));
  SymbolImage::paint(painter, QStringLiteral("play.fill"), badge.center(), 9, ShelfChipButton::ink(), QFont::Bold);
}

void CaptureShelfCard::enterEvent(QEnterEvent *event) {
  m_isHovered = true;
  m_shelf.setHovered(m_item.id, true);
  refresh();
  QWidget::enterEvent(event);
}

void CaptureShelfCard::leaveEvent(QEvent *event) {
  m_isHovered = false;
  m_shelf.setHovered(m_item.id, false);
  refresh();
  QWidget::leaveEvent(event);
}

void CaptureShelfCard::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && Drawing::continuousRoundedRect(cardBounds(), CaptureShelfMetrics::kCardCornerRadius)
                                                .contains(event->position()))
    m_pressAt = event->position().toPoint();
  QWidget::mousePressEvent(event);
}

void CaptureShelfCard::mouseMoveEvent(QMouseEvent *event) {
  if (m_pressAt && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
    m_pressAt.reset();
    startDrag();
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void CaptureShelfCard::mouseReleaseEvent(QMouseEvent *event) {
  m_pressAt.reset();
  QWidget::mouseReleaseEvent(event);
}

void CaptureShelfCard::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) m_shelf.openEditor(m_item.id);
}

void CaptureShelfCard::startDrag() {
  const auto carried = m_shelf.dragURL(m_item.id);
  if (!carried) return;
  auto *data = new QMimeData;
  data->setUrls({*carried});
  // The preview: the thumbnail at the card's width, rounded like the card.
  const qreal ratio = devicePixelRatioF();
  const QImage &picture = m_item.thumbnail;
  const QSizeF shown = picture.isNull() ? QSizeF(kWidth, kHeight)
                                        : QSizeF(kWidth, kWidth * double(picture.height()) / std::max(1, picture.width()));
  QPixmap preview((shown * ratio).toSize());
  preview.setDevicePixelRatio(ratio);
  preview.fill(Qt::transparent);
  {
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(Drawing::continuousRoundedRect(QRectF(QPointF(), shown), CaptureShelfMetrics::kCardCornerRadius));
    painter.drawImage(QRectF(QPointF(), shown), picture);
  }
  auto *drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(preview);
  drag->setHotSpot(QPoint(int(shown.width() / 2), int(shown.height() / 2)));
  const QUuid id = m_item.id;
  CaptureShelf &shelf = m_shelf;
  shelf.closeQuickLook();
  shelf.setDragging(id);
  drag->exec(Qt::CopyAction);
  // The card may be gone by now; the shelf is not.
  shelf.endDrag(id);
}

QMenu *CaptureShelfCard::makeContextMenu() {
  auto *menu = new QMenu;
  const bool blocked = m_shelf.isDeleteBlocked(m_item.id);
  for (const ShelfMenuEntry &entry : ShelfCardMenu::entries(m_item.kind)) {
    if (!entry.command) {
      menu->addSeparator();
      continue;
    }
    QAction *action = menu->addAction(entry.title);
    const ShelfMenuEntry::Command command = *entry.command;
    if (command == ShelfMenuEntry::Command::deleteCapture) action->setEnabled(!blocked);
    QPointer<CaptureShelfCard> self(this);
    connect(action, &QAction::triggered, menu, [self, command] {
      if (self) self->perform(command);
    });
  }
  return menu;
}

void CaptureShelfCard::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = makeContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  AppWindowSharing::markOwnWindow(menu);
  menu->popup(event->globalPos());
}

void CaptureShelfCard::perform(OverlayCardAction action) {
  const QUuid id = m_item.id;
  switch (action) {
  case OverlayCardAction::copy: m_shelf.copy(id); break;
  case OverlayCardAction::save: m_shelf.save(id, false); break;
  case OverlayCardAction::pin: m_shelf.pin(id); break;
  case OverlayCardAction::annotate: m_shelf.openEditor(id); break;
  case OverlayCardAction::view: m_shelf.quickLook(id); break;
  case OverlayCardAction::deleteCapture: m_shelf.deleteCapture(id); break;
  case OverlayCardAction::close: m_shelf.dismiss(id); break;
  }
}

void CaptureShelfCard::perform(ShelfMenuEntry::Command command) {
  using Command = ShelfMenuEntry::Command;
  const QUuid id = m_item.id;
  switch (command) {
  case Command::annotate: m_shelf.openEditor(id); break;
  case Command::quickLook: m_shelf.quickLook(id); break;
  case Command::copy: m_shelf.copy(id); break;
  case Command::copyText: m_shelf.copyText(id); break;
  case Command::compress: m_shelf.compress(id); break;
  case Command::save: m_shelf.save(id, false); break;
  case Command::saveAs: m_shelf.save(id, true); break;
  case Command::pin: m_shelf.pin(id); break;
  case Command::dismiss: m_shelf.dismiss(id); break;
  case Command::deleteCapture: m_shelf.deleteCapture(id); break;
  }
}
