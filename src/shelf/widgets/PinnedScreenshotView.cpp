#include "PinnedScreenshotView.h"

#include "capture/ImageTextRecognizer.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/AppWindowSharing.h"
#include "capture/ScreenshotFileActions.h"
#include "platform/FutureContinuation.h"
#include "shelf/ShelfLog.h"
#include "shelf/widgets/ShelfChipButton.h"
#include "shelf/widgets/ShelfSaveDialog.h"
#include "ui/Drawing.h"
#include "ui/FailureAlert.h"
#include "ui/Motion.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {
constexpr qreal kPinViewCornerRadius = 10;
constexpr int kToolbarPadding = 8;
constexpr int kCopiedMs = 1500;
}  // namespace

PinnedScreenshotView::PinnedScreenshotView(QImage image, QUrl url, const UserDefaults &defaults,
                                           std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_image(std::move(image)), m_url(std::move(url)), m_defaults(defaults),
      m_onClose(std::move(onClose)),
      m_close(new ShelfChipButton(ShelfChipButton::Shape::circle, QStringLiteral("xmark"), QString(), tr("Close pin"),
                                  [this] {
                                    if (m_onClose) m_onClose();
                                  },
                                  this)),
      m_copy(new ShelfChipButton(ShelfChipButton::Shape::circle, QStringLiteral("doc.on.doc"), QString(),
                                 tr("Copy to clipboard"), [this] { copy(); }, this)),
      m_save(new ShelfChipButton(ShelfChipButton::Shape::circle, QStringLiteral("square.and.arrow.down"), QString(),
                                 tr("Save\u2026"), [this] { save(); }, this)),
      m_copiedEnd(new QTimer(this)) {
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  m_copiedEnd->setSingleShot(true);
  m_copiedEnd->setInterval(kCopiedMs);
  connect(m_copiedEnd, &QTimer::timeout, this, [this] { m_copy->setSymbol(QStringLiteral("doc.on.doc")); });
  setHovered(false);
}

bool PinnedScreenshotView::isToolbarShown() const { return m_close->isVisible(); }

void PinnedScreenshotView::setHovered(bool hovered) {
  m_isHovered = hovered;
  for (ShelfChipButton *button : {m_close, m_copy, m_save}) button->setVisible(hovered);
  layoutToolbar();
}

void PinnedScreenshotView::layoutToolbar() {
  const int side = m_close->sizeHint().width();
  const int inset = kToolbarPadding - ShelfChipButton::kMargin;
  m_close->setGeometry(inset, inset, side, side);
  m_save->setGeometry(width() - inset - side, inset, side, side);
  m_copy->setGeometry(width() - inset - 2 * side + 2 * ShelfChipButton::kMargin - 6, inset, side, side);
}

void PinnedScreenshotView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutToolbar();
}

void PinnedScreenshotView::enterEvent(QEnterEvent *event) {
  setHovered(true);
  QWidget::enterEvent(event);
}

void PinnedScreenshotView::leaveEvent(QEvent *event) {
  setHovered(false);
  QWidget::leaveEvent(event);
}

void PinnedScreenshotView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF bounds(rect());
  const QPainterPath shape = Drawing::continuousRoundedRect(bounds, kPinViewCornerRadius);
  painter.save();
  painter.setClipPath(shape);
  painter.drawImage(bounds, m_image);
  painter.restore();
  Drawing::strokeInside(painter, bounds, kPinViewCornerRadius, 1.0, QColor(255, 255, 255, 64));
}

QMenu *PinnedScreenshotView::makeContextMenu() {
  auto *menu = new QMenu;
  QPointer<PinnedScreenshotView> self(this);
  connect(menu->addAction(tr("Copy")), &QAction::triggered, menu, [self] {
    if (self) self->copy();
  });
  connect(menu->addAction(tr("Copy Text from Image")), &QAction::triggered, menu, [self] {
    if (self) self->copyText();
  });
  connect(menu->addAction(tr("Save\u2026")), &QAction::triggered, menu, [self] {
    if (self) self->save();
  });
  menu->addSeparator();
  connect(menu->addAction(tr("Close Pin")), &QAction::triggered, menu, [self] {
    if (self && self->m_onClose) self->m_onClose();
  });
  return menu;
}

void PinnedScreenshotView::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = makeContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  AppWindowSharing::markOwnWindow(menu);
  menu->popup(event->globalPos());
}

void PinnedScreenshotView::copy() {
  const Result<void> copied = ScreenshotFileActions::copyImageToClipboard(m_url);
  if (!copied) {
    logPlain(lcShelf, QStringLiteral("Failed to copy pinned screenshot: ") + copied.errorMessage());
    return;
  }
  m_copy->setSymbol(QStringLiteral("checkmark"));
  m_copiedEnd->start();
}

void PinnedScreenshotView::copyText() {
  FutureContinuation::whenReady(ImageTextRecognizer::recognizeText(m_url.toLocalFile()), this, [](const QString &text) {
    if (!text.trimmed().isEmpty()) QGuiApplication::clipboard()->setText(text);
  });
}

void PinnedScreenshotView::save() {
  const ScreenshotExportFormat format = GlimmoraPreferences::exportFormat(m_defaults);
  const QString extension = fileExtension(format);
  SavePanelRequest request;
  request.title = tr("Save Screenshot");
  request.suggestedFileName = QFileInfo(m_url.toLocalFile()).completeBaseName() + QLatin1Char('.') + extension;
  request.nameFilters = {QStringLiteral("%1 (*.%2)").arg(enumName(format).toUpper(), extension)};
  const QUrl source = m_url;
  ShelfSaveDialog::choose(request, [source, defaults = &m_defaults](std::optional<QUrl> chosen) {
    if (!chosen) return;
    const Result<void> saved = ScreenshotFileActions::save(source, *chosen, *defaults);
    if (saved) return;
    logPlain(lcShelf, QStringLiteral("Failed to save pinned screenshot: ") + saved.errorMessage());
    FailureAlert::present(tr("The capture could not be saved"), saved.error(),
                          QFileInfo(chosen->toLocalFile()).fileName());
  });
}
