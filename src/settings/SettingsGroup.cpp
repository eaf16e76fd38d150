#include "SettingsGroup.h"

#include "settings/SettingsStyle.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QList<QWidget *> visibleRowsOf(const QWidget *card) {
  QList<QWidget *> rows;
  for (QWidget *row : card->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
    if (!row->isHidden()) rows << row;
  std::sort(rows.begin(), rows.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
  return rows;
}

// The title and the note stand 4 points in from the card's edges.
QLayout *insetGroupText(QWidget *text) {
  auto *box = new QHBoxLayout;
  box->setContentsMargins(4, 0, 4, 0);
  box->addWidget(text);
  return box;
}

// The card behind the rows, with the dividers between them.
class GroupCard final : public QWidget {
public:
  explicit GroupCard(QWidget *parent = nullptr) : QWidget(parent) { AppearanceScope::repaintOnChange(this); }

  [[nodiscard]] QList<int> dividers() const {
    QList<int> positions;
    const QList<QWidget *> rows = visibleRowsOf(this);
    for (qsizetype i = 1; i < rows.size(); ++i) positions << rows[i]->y() - 1;
    return positions;
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    const QPainterPath shape = Drawing::continuousRoundedRect(card, 12);
    painter.fillPath(shape, Palette::panel().resolve(this));
    painter.save();
    painter.setClipPath(shape);
    const QColor hairline = Palette::hairline().resolve(this);
    for (int y : dividers()) painter.fillRect(QRectF(0, y, width(), 1), hairline);
    painter.restore();
    Drawing::strokeInside(painter, card, 12, 0.5, SettingsStyle::groupEdge().resolve(this));
  }
};

}  // namespace

SettingsGroup::SettingsGroup(const QString &title, const std::optional<QString> &note, QWidget *parent)
    : QWidget(parent), m_title(new KitLabel(title, Font::system(13, QFont::Bold), Palette::secondaryLabel())),
      m_card(new GroupCard) {
  m_title->setAccessibleDescription(tr("Heading"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addLayout(insetGroupText(m_title));
  layout->addWidget(m_card);
  m_rows = new QVBoxLayout(m_card);
  m_rows->setContentsMargins(0, 0, 0, 0);
  // One point between rows, where the divider is drawn.
  m_rows->setSpacing(1);
  if (note) {
    m_note = new KitLabel(*note, Font::dsCaption(), Palette::tertiaryLabel());
    m_note->setWraps(true);
    layout->addLayout(insetGroupText(m_note));
  }
}

void SettingsGroup::addRow(QWidget *row) { m_rows->addWidget(row); }

QList<QWidget *> SettingsGroup::rows() const { return visibleRowsOf(m_card); }

QString SettingsGroup::title() const { return m_title->text(); }

QList<int> SettingsGroup::dividerPositions() const { return static_cast<GroupCard *>(m_card)->dividers(); }
