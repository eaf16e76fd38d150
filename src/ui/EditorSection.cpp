#include "EditorSection.h"

#include "ui/AppearanceScope.h"
#include "ui/Font.h"
#include "ui/InspectorToggle.h"
#include "ui/KitButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kSeparator = QStringLiteral(" \u00B7 ");
constexpr qreal kChevronSize = 9;
constexpr qreal kChevronSpacing = 6;

// The 1-point hairline above a section.
class Rule final : public QWidget {
public:
  explicit Rule(QWidget *parent) : QWidget(parent) {
    setFixedHeight(1);
    AppearanceScope::repaintOnChange(this);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::hairline().resolve(this));
  }
};

}  // namespace

// The title (and detail) with the disclosure chevron when the section folds;
// a plain button then, whose whole row is the hit area.
class EditorSection::TitleLabel final : public KitButton {
public:
  TitleLabel(EditorSection &owner, std::optional<QString> detail)
      : KitButton(&owner), m_owner(owner), m_detail(std::move(detail)) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_owner.m_title);
    setAction([this] { m_owner.toggleExpansion(); });
  }

  [[nodiscard]] QSize sizeHint() const override {
    const QFontMetricsF title(Font::inspectorSectionHeader());
    qreal width = title.horizontalAdvance(m_owner.m_title);
    if (m_detail) width += QFontMetricsF(detailFont()).horizontalAdvance(kSeparator + *m_detail);
    if (m_owner.m_isExpanded) width += SymbolImage::boxSide(kChevronSize) + kChevronSpacing;
    return QSize(int(std::ceil(width)), int(std::ceil(title.height())));
  }
  [[nodiscard]] QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

  [[nodiscard]] const std::optional<QString> &detail() const { return m_detail; }
  void setDetail(std::optional<QString> detail) {
    if (detail == m_detail) return;
    m_detail = std::move(detail);
    updateGeometry();
    update();
  }

protected:
  [[nodiscard]] bool acceptsClicks() const override { return m_owner.m_isExpanded.has_value(); }
  [[nodiscard]] bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    qreal x = 0;
    const qreal midY = height() / 2.0;
    if (m_owner.m_isExpanded) {
      const qreal side = SymbolImage::boxSide(kChevronSize);
      painter.save();
      painter.translate(side / 2, midY);
      painter.rotate(90.0 * m_owner.m_chevronTurn->value());  // a quarter turn clockwise while expanded
      SymbolImage::paint(painter, QStringLiteral("chevron.right"), QPointF(), kChevronSize,
                         Palette::label().resolve(dark), QFont::Bold);
      painter.restore();
      x += side + kChevronSpacing;
    }
    // One line: the title, then " · " and the detail in their own font and colour.
    const QFont titleFont = Font::inspectorSectionHeader();
    const QFontMetricsF titleMetrics(titleFont);
    const qreal available = std::max<qreal>(0, width() - x);
    const QString title = titleMetrics.elidedText(m_owner.m_title, Qt::ElideRight, available);
    painter.setFont(titleFont);
    painter.setPen(Palette::label().resolve(dark));
    painter.drawText(QRectF(x, 0, available, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
    x += titleMetrics.horizontalAdvance(title);
    if (m_detail && x < width()) {
      const QFont font = detailFont();
      const QString detail = QFontMetricsF(font).elidedText(kSeparator + *m_detail, Qt::ElideRight, width() - x);
      painter.setFont(font);
      painter.setPen(Palette::tertiaryLabel().resolve(dark));
      painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                       detail);
    }
  }

private:
  static QFont detailFont() { return Font::system(13, QFont::Medium); }

  EditorSection &m_owner;
  std::optional<QString> m_detail;
};

EditorSection::EditorSection(QString title, std::optional<QString> detail, std::optional<QString> note, bool rule,
                             qreal topPadding, qreal headerHeight, qreal contentSpacing, std::optional<bool> isOn,
                             QString toggleTitle, std::optional<bool> isExpanded, QWidget *content, QWidget *parent)
    : QWidget(parent),
      m_title(std::move(title)),
      m_isOn(isOn),
      m_isExpanded(isExpanded),
      m_header(new QWidget(this)),
      m_headerRow(new QHBoxLayout(m_header)),
      m_titleLabel(nullptr),
      m_trailing(new QHBoxLayout),
      m_content(content),
      m_fade(new QGraphicsOpacityEffect(content)),
      m_contentOpacity(new SpringAnimator(1.0, this)),
      m_chevronTurn(new SpringAnimator(isExpanded.value_or(false) ? 1.0 : 0.0, this)) {
  m_titleLabel = new TitleLabel(*this, std::move(detail));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (rule) {
    m_rule = new Rule(this);
    m_rule->setAccessibleName(QString());
    column->addWidget(m_rule);
  }
  auto *body = new QVBoxLayout;
  body->setContentsMargins(0, int(std::round(topPadding)), 0, 0);
  body->setSpacing(int(std::round(contentSpacing)));
  column->addLayout(body);

  m_header->setMinimumHeight(int(std::ceil(headerHeight)));
  m_headerRow->setContentsMargins(0, 0, 0, 0);
  m_headerRow->setSpacing(8);
  m_headerRow->addWidget(m_titleLabel, 1);
  if (note && !note->isEmpty()) {
    m_note = new KitLabel(*note, Font::inspectorLabel(), Palette::tertiaryLabel(), m_header);
    m_headerRow->addWidget(m_note);
  }
  m_trailing->setContentsMargins(0, 0, 0, 0);
  m_trailing->setSpacing(8);
  m_headerRow->addLayout(m_trailing);
  const QString switchTitle = toggleTitle.isEmpty() ? m_title : toggleTitle;
  m_toggle = new InspectorToggle(switchTitle, isOn.value_or(false), InspectorToggle::Size::regular, m_header);
  m_toggle->setVisible(isOn.has_value());
  m_headerRow->addWidget(m_toggle);
  connect(m_toggle, &InspectorToggle::flipped, this, [this](bool on) {
    m_isOn = on;  // shown at once; the model hears of it
    applyContentVisibility(true);
    Q_EMIT flipped(on);
  });

  body->addWidget(m_header);
  body->addWidget(m_content);
  m_content->setGraphicsEffect(m_fade);
  m_fade->setEnabled(false);
  connect(m_contentOpacity, &SpringAnimator::valueChanged, this, [this](double opacity) {
    m_fade->setOpacity(std::clamp(opacity, 0.0, 1.0));
  });
  connect(m_contentOpacity, &SpringAnimator::finished, this, [this] {
    m_fade->setEnabled(false);
    if (!showsContent()) m_content->hide();
  });
  connect(m_chevronTurn, &SpringAnimator::valueChanged, m_titleLabel, qOverload<>(&QWidget::update));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  applyContentVisibility(false);
}

EditorSection::~EditorSection() = default;

QWidget *EditorSection::titlePart() const { return m_titleLabel; }

std::optional<QString> EditorSection::detail() const { return m_titleLabel->detail(); }

void EditorSection::setDetail(std::optional<QString> detail) { m_titleLabel->setDetail(std::move(detail)); }

void EditorSection::addTrailing(QWidget *control) { m_trailing->addWidget(control, 0, Qt::AlignVCenter); }

bool EditorSection::showsContent() const {
  if (m_isOn && !*m_isOn) return false;
  if (m_isExpanded && !*m_isExpanded) return false;
  return true;
}

void EditorSection::setOn(std::optional<bool> on) {
  m_isOn = on;
  m_toggle->setVisible(on.has_value());
  m_toggle->setOn(on.value_or(false));
  applyContentVisibility(false);
}

void EditorSection::setExpanded(std::optional<bool> expanded) {
  m_isExpanded = expanded;
  m_chevronTurn->jumpTo(expanded.value_or(false) ? 1.0 : 0.0);
  m_titleLabel->updateGeometry();
  m_titleLabel->update();
  applyContentVisibility(false);
}

void EditorSection::toggleExpansion() {
  if (!m_isExpanded) return;
  m_isExpanded = !*m_isExpanded;
  // The chevron turns and the content fades together, with the fold spring.
  m_chevronTurn->animateTo(*m_isExpanded ? 1.0 : 0.0, Animation::fold());
  applyContentVisibility(true);
  Q_EMIT expansionToggled(*m_isExpanded);
}

void EditorSection::applyContentVisibility(bool animated) {
  const bool shows = showsContent();
  if (!animated) {
    m_contentOpacity->jumpTo(shows ? 1.0 : 0.0);
    m_fade->setEnabled(false);
    m_content->setVisible(shows);
    return;
  }
  m_fade->setEnabled(true);
  m_fade->setOpacity(std::clamp(m_contentOpacity->value(), 0.0, 1.0));
  if (shows) m_content->show();
  m_contentOpacity->animateTo(shows ? 1.0 : 0.0, Animation::fold());
}
