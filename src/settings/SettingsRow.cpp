#include "SettingsRow.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The 30-point tile with the row's symbol.
class RowSymbolTile final : public QWidget {
public:
  RowSymbolTile(const QString &symbol, QWidget *parent) : QWidget(parent), m_symbol(symbol) {
    setFixedSize(30, 30);
    AppearanceScope::repaintOnChange(this);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), 8), Palette::fill().resolve(this));
    SymbolImage::paint(painter, m_symbol, QRectF(rect()).center(), 14, Palette::label().resolve(this));
  }

private:
  QString m_symbol;
};

KitLabel *makeRowLine(const QFont &font, const DynamicColor &color) {
  auto *label = new KitLabel(QString(), font, color);
  label->setWraps(true);
  label->hide();
  return label;
}

void showRowLine(KitLabel *label, const QString &text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

}  // namespace

SettingsRow::SettingsRow(const QString &title, QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_title(new KitLabel(title, Font::dsBody(), Palette::label())),
      m_detail(makeRowLine(Font::dsCaption(), Palette::tertiaryLabel())),
      m_footnote(makeRowLine(Font::dsCaption(), Palette::tertiaryLabel())),
      m_error(makeRowLine(Font::dsCaption(), Palette::danger())), m_trailing(trailing),
      m_layout(new QHBoxLayout(this)) {
  m_title->setWraps(true);
  m_detail->setObjectName(QStringLiteral("detail"));
  m_footnote->setObjectName(QStringLiteral("footnote"));
  m_error->setObjectName(QStringLiteral("error"));

  auto *texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(2);
  // Centred in a row that is taller than its texts.
  texts->addStretch(1);
  texts->addWidget(m_title);
  texts->addWidget(m_detail);
  texts->addWidget(m_footnote);
  texts->addWidget(m_error);
  texts->addStretch(1);

  m_layout->setContentsMargins(14, 10, 14, 10);
  m_layout->setSpacing(16);
  m_layout->addLayout(texts, 1);
  if (m_trailing) {
    m_trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->addWidget(m_trailing, 0, Qt::AlignVCenter);
  }
  setMinimumHeight(52);
}

void SettingsRow::setDetail(const QString &detail) { showRowLine(m_detail, detail); }
void SettingsRow::setFootnote(const QString &footnote) { showRowLine(m_footnote, footnote); }
void SettingsRow::setError(const QString &error) { showRowLine(m_error, error); }

void SettingsRow::setSymbol(const QString &symbol) {
  if (symbol == m_symbol) return;
  m_symbol = symbol;
  delete m_symbolTile;
  m_symbolTile = nullptr;
  if (symbol.isEmpty()) return;
  m_symbolTile = new RowSymbolTile(symbol, this);
  m_layout->insertWidget(0, m_symbolTile, 0, Qt::AlignVCenter);
}

void SettingsRow::setDimmed(bool dimmed) {
  if (dimmed == m_dimmed) return;
  m_dimmed = dimmed;
  setEnabled(!dimmed);
  if (dimmed) {
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(kDimmedOpacity);
    setGraphicsEffect(effect);
  } else {
    setGraphicsEffect(nullptr);
  }
}

void SettingsRow::bindDimmed(SettingsBinding<bool> condition) {
  setDimmed(condition.read());
  condition.watch(this, [this, read = condition.read] { setDimmed(read()); });
}

QString SettingsRow::title() const { return m_title->text(); }
QString SettingsRow::detail() const { return m_detail->text(); }
QString SettingsRow::footnote() const { return m_footnote->text(); }
QString SettingsRow::error() const { return m_error->text(); }

QStringList SettingsRow::visibleLines() const {
  QStringList lines{m_title->text()};
  for (const KitLabel *line : {m_detail, m_footnote, m_error})
    if (!line->isHidden()) lines << line->text();
  return lines;
}
