#include "SettingsGroup.h"

#include "settings/SettingsStyle.h"
#include "ui/Palette.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The card behind the rows, with the dividers between them.
class GroupCard final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    painter.fillPath(shape, Palette::panel().resolve(this));
    painter.save();
    painter.setClipPath(shape);
    const QColor hairline = Palette::hairline().resolve(this);
    const QList<QWidget *> rows = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *row : rows)
      if (row->isVisible() && row->y() > 0) painter.fillRect(QRectF(0, row->y() - 1, width(), 1), hairline);
    painter.restore();
    painter.setPen(QPen(SettingsStyle::groupEdge().resolve(this), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), 11.75, 11.75);
  }
};

QLabel *makeText(const QString &text, int pixelSize, QFont::Weight weight) {
  auto *label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setContentsMargins(4, 0, 4, 0);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  label->setFont(font);
  return label;
}

}  // namespace

SettingsGroup::SettingsGroup(const QString &title, const std::optional<QString> &note, QWidget *parent)
    : QWidget(parent), m_title(makeText(title, 13, QFont::Bold)), m_card(new GroupCard) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(m_title);
  layout->addWidget(m_card);
  m_rows = new QVBoxLayout(m_card);
  m_rows->setContentsMargins(0, 0, 0, 0);
  // One point between rows, where the divider is drawn.
  m_rows->setSpacing(1);
  if (note) {
    m_note = makeText(*note, 11, QFont::Normal);
    layout->addWidget(m_note);
  }
  applyColors();
}

void SettingsGroup::addRow(QWidget *row) { m_rows->addWidget(row); }

void SettingsGroup::changeEvent(QEvent *event) {
  if (event->type() == QEvent::PaletteChange) applyColors();
  QWidget::changeEvent(event);
}

void SettingsGroup::applyColors() {
  QPalette title = m_title->palette();
  title.setColor(QPalette::WindowText, Palette::secondaryLabel().resolve(this));
  m_title->setPalette(title);
  if (m_note) {
    QPalette note = m_note->palette();
    note.setColor(QPalette::WindowText, Palette::tertiaryLabel().resolve(this));
    m_note->setPalette(note);
  }
}
