#include "QuickLookView.h"

#include "shelf/widgets/QuickLookVideoView.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/KitButton.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString kExpandSymbol = QStringLiteral("arrow.up.left.and.arrow.down.right");
const QString kShrinkSymbol = QStringLiteral("arrow.down.right.and.arrow.up.left");

// A header button: a symbol in a 26-point circle, or a title on a capsule.
class QuickLookHeaderButton final : public KitButton {
public:
  QuickLookHeaderButton(QString symbol, QString title, std::function<void()> action, QWidget *parent)
      : KitButton(parent), m_symbol(std::move(symbol)), m_title(std::move(title)) {
    setAction(std::move(action));
    setFocusPolicy(Qt::NoFocus);
    if (m_title.isEmpty()) {
      setFixedSize(26, 26);
    } else {
      const QFont font = Font::system(11, QFont::DemiBold);
      setFixedSize(int(std::ceil(QFontMetricsF(font).horizontalAdvance(m_title))) + 20, 26);
    }
  }
  void setSymbol(const QString &symbol) {
    m_symbol = symbol;
    update();
  }
  [[nodiscard]] QString symbol() const { return m_symbol; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Palette::label().resolve(this);
    if (m_title.isEmpty()) {
      if (isHovering()) painter.fillPath(Drawing::circle(QRectF(rect())), Palette::hoverFill().resolve(this));
      SymbolImage::paint(painter, m_symbol, QRectF(rect()).center(), 10, ink, QFont::DemiBold);
      return;
    }
    painter.fillPath(Drawing::capsule(QRectF(rect())), Palette::hoverFill().resolve(this));
    painter.setFont(Font::system(11, QFont::DemiBold));
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, m_title);
  }
  [[nodiscard]] bool hitButton(const QPoint &pos) const override {
    return (m_title.isEmpty() ? Drawing::circle(QRectF(rect())) : Drawing::capsule(QRectF(rect()))).contains(pos);
  }

private:
  QString m_symbol;
  QString m_title;
};

// The still, fitted and rounded, with its shadow; a double click expands or shrinks.
class QuickLookStill final : public QWidget {
public:
  QuickLookStill(QImage image, std::function<void()> onDoubleClick, QWidget *parent)
      : QWidget(parent), m_image(std::move(image)), m_onDoubleClick(std::move(onDoubleClick)) {}

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF room = QRectF(rect()).adjusted(10, 0, -10, -16);
    QSizeF fitted = QSizeF(m_image.size()).scaled(room.size(), Qt::KeepAspectRatio);
    const QRectF shown(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    const QPainterPath shape = Drawing::continuousRoundedRect(shown, 6);
    Drawing::shadow(painter, shape, QColor(0, 0, 0, 64), 10, QPointF(0, 6));
    painter.setClipPath(shape);
    painter.drawImage(shown, m_image);
  }
  void mouseDoubleClickEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && m_onDoubleClick) m_onDoubleClick();
  }

private:
  QImage m_image;
  std::function<void()> m_onDoubleClick;
};

class QuickLookLabel final : public QWidget {
public:
  QuickLookLabel(QString text, QFont font, const DynamicColor &colour, Qt::Alignment alignment, QWidget *parent)
      : QWidget(parent), m_text(std::move(text)), m_font(std::move(font)), m_colour(colour), m_alignment(alignment) {
    setFixedHeight(int(std::ceil(QFontMetricsF(m_font).height())));
    setMinimumWidth(20);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setPlainToolTip(this, m_text);
  }
  [[nodiscard]] QSize sizeHint() const override {
    return QSize(int(std::ceil(QFontMetricsF(m_font).horizontalAdvance(m_text))) + 2, height());
  }
  [[nodiscard]] QString text() const { return m_text; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_colour.resolve(this));
    // File names are shown as they are, shortened in the middle when long.
    painter.drawText(rect(), int(m_alignment) | Qt::TextSingleLine,
                     QFontMetrics(m_font).elidedText(m_text, Qt::ElideMiddle, width()));
  }

private:
  QString m_text;
  QFont m_font;
  DynamicColor m_colour;
  Qt::Alignment m_alignment;
};

}  // namespace

QuickLookView::QuickLookView(const QuickLookContent &content, bool isExpanded, std::function<void()> onClose,
                             std::function<void()> onToggleExpand, std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent), m_content(content) {
  setAccessibleName(tr("Quick Look"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto *header = new QWidget(this);
  header->setFixedHeight(40);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(6);
  auto *close = new QuickLookHeaderButton(QStringLiteral("xmark"), QString(), std::move(onClose), header);
  close->setToolTip(tr("Close"));
  close->setAccessibleName(tr("Close Quick Look"));
  auto *expand = new QuickLookHeaderButton(kExpandSymbol, QString(), std::move(onToggleExpand), header);
  m_expand = expand;
  auto *title = new QuickLookLabel(QFileInfo(content.url.toLocalFile()).fileName(), Font::system(12, QFont::DemiBold),
                                   Palette::label(), Qt::AlignCenter, header);
  auto *open = new QuickLookHeaderButton(QString(), tr("Open with Glimmora"), std::move(onOpen), header);
  open->setObjectName(QStringLiteral("openWithGlimmora"));
  row->addWidget(close);
  row->addWidget(expand);
  row->addWidget(title, 1);
  row->addWidget(open);
  column->addWidget(header);

  auto *body = new QWidget(this);
  auto *stack = new QVBoxLayout(body);
  stack->setContentsMargins(14, 4, 14, 16);
  stack->setSpacing(10);
  if (content.isVideo) {
    m_picture = new QuickLookVideoView(content.url.toLocalFile(), body);
  } else {
    QPointer<KitButton> expandButton = expand;
    m_picture = new QuickLookStill(content.image, [expandButton] {
      if (expandButton) expandButton->click();
    }, body);
  }
  m_picture->setObjectName(QStringLiteral("picture"));
  stack->addWidget(m_picture, 1);
  auto *info = new QHBoxLayout;
  info->setSpacing(8);
  info->addWidget(new QuickLookLabel(content.dimensions(), Font::dsCaption(), Palette::tertiaryLabel(),
                                     Qt::AlignLeft | Qt::AlignVCenter, body));
  info->addStretch(1);
  info->addWidget(new QuickLookLabel(content.detail, Font::dsCaption(), Palette::tertiaryLabel(),
                                     Qt::AlignRight | Qt::AlignVCenter, body));
  stack->addLayout(info);
  column->addWidget(body, 1);
  setExpanded(isExpanded);
}

void QuickLookView::setExpanded(bool isExpanded) {
  auto *button = static_cast<QuickLookHeaderButton *>(m_expand);
  button->setSymbol(isExpanded ? kShrinkSymbol : kExpandSymbol);
  button->setToolTip(isExpanded ? tr("Shrink") : tr("Expand"));
  button->setAccessibleName(isExpanded ? tr("Shrink Quick Look") : tr("Expand Quick Look"));
}

void QuickLookView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = Drawing::continuousRoundedRect(QRectF(rect()), kCornerRadius);
  GlassSurface::paintBackground(painter, shape, GlimmoraGlass{}, this);
  painter.fillPath(shape, Palette::panel().withOpacity(0.9).resolve(this));
  Drawing::strokeInside(painter, QRectF(rect()), kCornerRadius, 0.5, Palette::hairline().resolve(this));
}
