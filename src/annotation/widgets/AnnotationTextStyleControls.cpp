#include "AnnotationTextStyleControls.h"

#include "Engine/EngineFonts.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"
#include "platform/AppWindowSharing.h"
#include "ui/Font.h"
#include "ui/InspectorFieldChrome.h"
#include "ui/InspectorSegmented.h"
#include "ui/KitButton.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using Engine::AnnoFontFamily;
using Property = AnnotationEditorModel::Property;

namespace {

enum class TextStyleSegment { bold, italic, underline };
enum class TextAlignmentSegment { left, center, right, justified };

// Above this a size has no exact whole-number text.
constexpr double kLargestWholeFontSize = 9007199254740992.0;  // 2^53

QString familyTitle(AnnoFontFamily family) { return Engine::EngineFonts::familyName(family); }

QFont traitFont(TextStyleSegment segment) {
  QFont font;
  font.setPointSizeF(12);
  switch (segment) {
    case TextStyleSegment::bold: font.setWeight(QFont::Bold); break;
    case TextStyleSegment::italic:
      font.setFamily(QStringLiteral("serif"));
      font.setStyleHint(QFont::Serif);
      font.setItalic(true);
      break;
    case TextStyleSegment::underline: font.setUnderline(true); break;
  }
  return font;
}

// Four lines of text as the alignment sets them.
void paintAlignmentGlyph(QPainter &painter, TextAlignmentSegment segment, const QRectF &bounds, const QColor &ink) {
  const qreal width = 12;
  const qreal left = bounds.center().x() - width / 2;
  const qreal top = bounds.center().y() - 4.5;
  const qreal lengths[] = {12, 8, 12, 6};
  painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
  for (int line = 0; line < 4; ++line) {
    const qreal length = segment == TextAlignmentSegment::justified && line < 3 ? width : lengths[line];
    qreal start = left;
    if (segment == TextAlignmentSegment::center) start = left + (width - length) / 2;
    if (segment == TextAlignmentSegment::right) start = left + width - length;
    const qreal y = top + line * 3;
    painter.drawLine(QPointF(start, y), QPointF(start + length, y));
  }
}

// The family menu's face: the family's title and an up-down chevron.
class AnnotationFontFamilyFace final : public KitButton {
public:
  AnnotationFontFamilyFace(std::function<QString()> title, QWidget *parent)
      : KitButton(parent), m_title(std::move(title)) {
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(AnnotationTextStyleControls::tr("Font family"));
    setAccessibleName(AnnotationTextStyleControls::tr("Font family"));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(8, 0, -8, 0);
    const qreal chevron = SymbolImage::boxSide(8);
    QColor ink = Palette::label().resolve(this);
    ink.setAlphaF(0.85f);
    painter.setPen(ink);
    painter.setFont(Font::inspectorValue());
    const QRectF textRect = inner.adjusted(0, 0, -(chevron + 6), 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading,
                     QFontMetricsF(Font::inspectorValue()).elidedText(m_title(), Qt::ElideRight, textRect.width()));
    SymbolImage::paint(painter, QStringLiteral("chevron.up.chevron.down"),
                       QPointF(inner.right() - chevron / 2, inner.center().y()), 8,
                       Palette::tertiaryLabel().resolve(this), QFont::DemiBold);
  }

private:
  std::function<QString()> m_title;
};

// A minus or plus of the size stepper: the whole 24 by 32 frame clicks.
class AnnotationFontSizeStep final : public KitButton {
public:
  AnnotationFontSizeStep(QString symbol, const QString &help, QWidget *parent)
      : KitButton(parent), m_symbol(std::move(symbol)) {
    setFixedSize(24, 32);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(help);
    setAccessibleName(help);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, m_symbol, QRectF(rect()).center(), 10, Palette::secondaryLabel().resolve(this),
                       QFont::Medium);
  }

private:
  QString m_symbol;
};

QWidget *stepperDivider(QWidget *parent) {
  auto *divider = new QWidget(parent);
  divider->setFixedSize(1, 13);
  divider->setAutoFillBackground(false);
  divider->setAttribute(Qt::WA_StyledBackground, false);
  divider->installEventFilter(parent);
  divider->setObjectName(QStringLiteral("stepperDivider"));
  return divider;
}

}  // namespace

AnnotationTextStyleControls::AnnotationTextStyleControls(AnnotationEditorModel &model,
                                                         AnnotationColorPanelBridge &colorPanel, QWidget *parent)
    : QWidget(parent), m_model(model), m_modelAlive(&model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  // Font family.
  m_familyButton = new AnnotationFontFamilyFace([this] { return fontFamilyTitle(); }, this);
  m_familyMenu = new QMenu(this);
  AppWindowSharing::markOwnWindow(m_familyMenu);
  m_familyButton->setAction([this] {
    rebuildFamilyMenu();
    m_familyMenu->popup(m_familyButton->mapToGlobal(QPoint(0, m_familyButton->height())));
  });
  column->addWidget(new InspectorField(m_familyButton, 32, 8, this));

  // Colour.
  auto *colourRow = new QHBoxLayout;
  colourRow->setSpacing(8);
  colourRow->addWidget(new KitLabel(tr("Color"), Font::inspectorLabel(), Palette::secondaryLabel(), this));
  m_strip = new AnnotationSwatchStrip(colorPanel, [this] { return m_model.selectedSwatch(); },
                                      [this](const Engine::AnnotationSwatch &swatch) { m_model.setSwatch(swatch); },
                                      this);
  colourRow->addWidget(m_strip, 1);
  column->addLayout(colourRow);

  // Size stepper, then bold / italic / underline.
  auto *stepper = new QWidget(this);
  auto *stepperRow = new QHBoxLayout(stepper);
  stepperRow->setContentsMargins(0, 0, 0, 0);
  stepperRow->setSpacing(0);
  stepperRow->setAlignment(Qt::AlignVCenter);
  auto *minus = new AnnotationFontSizeStep(QStringLiteral("minus"), tr("Smaller"), stepper);
  minus->setAction([this] { stepFontSize(-1); });
  auto *plus = new AnnotationFontSizeStep(QStringLiteral("plus"), tr("Larger"), stepper);
  plus->setAction([this] { stepFontSize(+1); });
  m_sizeField = new QLineEdit(stepper);
  m_sizeField->setFrame(false);
  m_sizeField->setAlignment(Qt::AlignCenter);
  m_sizeField->setFont(Font::inspectorNumeric());
  m_sizeField->setFixedWidth(30);
  m_sizeField->setAccessibleName(tr("Font size"));
  {
    QPalette palette = m_sizeField->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Palette::label().resolve(this));
    m_sizeField->setPalette(palette);
  }
  m_sizeField->installEventFilter(this);
  connect(m_sizeField, &QLineEdit::returnPressed, this, [this] { commitFontSizeText(); });
  stepperRow->addWidget(minus);
  stepperRow->addWidget(stepperDivider(this), 0, Qt::AlignVCenter);
  stepperRow->addWidget(m_sizeField);
  stepperRow->addWidget(stepperDivider(this), 0, Qt::AlignVCenter);
  stepperRow->addWidget(plus);

  m_traits = new InspectorSegmented(
      {QVariant::fromValue(TextStyleSegment::bold), QVariant::fromValue(TextStyleSegment::italic),
       QVariant::fromValue(TextStyleSegment::underline)},
      [this](const QVariant &option) {
        switch (option.value<TextStyleSegment>()) {
          case TextStyleSegment::bold: return m_model.selectedTextIsBold();
          case TextStyleSegment::italic: return m_model.selectedTextIsItalic();
          case TextStyleSegment::underline: return m_model.selectedTextIsUnderline();
        }
        return false;
      },
      [this](const QVariant &option) {
        switch (option.value<TextStyleSegment>()) {
          case TextStyleSegment::bold: m_model.setTextBold(!m_model.selectedTextIsBold()); break;
          case TextStyleSegment::italic: m_model.setTextItalic(!m_model.selectedTextIsItalic()); break;
          case TextStyleSegment::underline: m_model.setTextUnderline(!m_model.selectedTextIsUnderline()); break;
        }
      },
      [](const QVariant &option) {
        switch (option.value<TextStyleSegment>()) {
          case TextStyleSegment::bold: return tr("B");
          case TextStyleSegment::italic: return tr("I");
          case TextStyleSegment::underline: return tr("U");
        }
        return QString();
      },
      26, true, this);
  m_traits->setLabelPainter([](QPainter &painter, const QVariant &option, const QRectF &bounds, const QColor &ink) {
    const auto segment = option.value<TextStyleSegment>();
    painter.setFont(traitFont(segment));
    painter.setPen(ink);
    const QString text = segment == TextStyleSegment::bold     ? tr("B")
                         : segment == TextStyleSegment::italic ? tr("I")
                                                               : tr("U");
    painter.drawText(bounds, Qt::AlignCenter, text);
  });
  m_traits->setFixedWidth(90);
  auto *sizeRow = new QHBoxLayout;
  sizeRow->setSpacing(6);
  sizeRow->addWidget(new InspectorField(stepper, 32, 8, this));
  sizeRow->addStretch(1);
  sizeRow->addWidget(m_traits);
  column->addLayout(sizeRow);

  // Alignment.
  m_alignment = new InspectorSegmented(
      {QVariant::fromValue(TextAlignmentSegment::left), QVariant::fromValue(TextAlignmentSegment::center),
       QVariant::fromValue(TextAlignmentSegment::right), QVariant::fromValue(TextAlignmentSegment::justified)},
      [this](const QVariant &option) {
        const auto segment = option.value<TextAlignmentSegment>();
        if (const auto shape = m_model.selectedTextShape()) {
          const Engine::TextAlign align = shape->as<Engine::TextProps>()->align;
          return int(segment) == int(align);
        }
        switch (m_model.textAlignment()) {
          case AnnotationEditorModel::kAlignCenter: return segment == TextAlignmentSegment::center;
          case AnnotationEditorModel::kAlignRight: return segment == TextAlignmentSegment::right;
          case AnnotationEditorModel::kAlignJustified: return segment == TextAlignmentSegment::justified;
          default: return segment == TextAlignmentSegment::left;
        }
      },
      [this](const QVariant &option) {
        switch (option.value<TextAlignmentSegment>()) {
          case TextAlignmentSegment::left: m_model.setTextAlignment(AnnotationEditorModel::kAlignLeft); break;
          case TextAlignmentSegment::center: m_model.setTextAlignment(AnnotationEditorModel::kAlignCenter); break;
          case TextAlignmentSegment::right: m_model.setTextAlignment(AnnotationEditorModel::kAlignRight); break;
          case TextAlignmentSegment::justified:
            m_model.setTextAlignment(AnnotationEditorModel::kAlignJustified);
            break;
        }
      },
      [](const QVariant &option) {
        switch (option.value<TextAlignmentSegment>()) {
          case TextAlignmentSegment::center: return tr("Center");
          case TextAlignmentSegment::right: return tr("Right");
          case TextAlignmentSegment::justified: return tr("Justified");
          case TextAlignmentSegment::left: break;
        }
        return tr("Left");
      },
      26, true, this);
  m_alignment->setLabelPainter([](QPainter &painter, const QVariant &option, const QRectF &bounds, const QColor &ink) {
    paintAlignmentGlyph(painter, option.value<TextAlignmentSegment>(), bounds, ink);
  });
  column->addWidget(m_alignment);

  m_selectedCount = m_model.engine().selectedIds().size();
  connect(&m_model, &AnnotationEditorModel::changed, this, [this](Property property) {
    switch (property) {
      case Property::revision: {
        const qsizetype count = m_model.engine().selectedIds().size();
        const bool selectionChanged = count != m_selectedCount;
        m_selectedCount = count;
        if (selectionChanged && !m_sizeField->hasFocus()) syncFontSizeText();
        refresh();
        break;
      }
      case Property::textFontSize:
        if (!m_sizeField->hasFocus()) syncFontSizeText();
        break;
      case Property::selectedSwatch:
      case Property::textFontFamily:
      case Property::textIsBold:
      case Property::textIsItalic:
      case Property::textIsUnderline:
      case Property::textAlignment: refresh(); break;
      default: break;
    }
  });
  syncFontSizeText();
}

QString AnnotationTextStyleControls::fontSizeText(double size) {
  if (!std::isfinite(size)) return {};
  const double whole = std::round(size);
  if (std::abs(whole) > kLargestWholeFontSize) return {};
  return QString::number(static_cast<qint64>(whole));
}

std::optional<double> AnnotationTextStyleControls::parseFontSize(const QString &text) {
  QLocale cLocale = QLocale::c();
  cLocale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
  bool ok = false;
  const double value = cLocale.toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  const double whole = std::round(value);
  if (std::abs(whole) > kLargestWholeFontSize) return std::nullopt;
  return std::max(kMinimumFontSize, whole);
}

void AnnotationTextStyleControls::syncFontSizeText() {
  if (!m_modelAlive) return;
  m_sizeField->setText(fontSizeText(m_model.selectedTextFontSize()));
}

void AnnotationTextStyleControls::commitFontSizeText() {
  if (!m_modelAlive) return;
  const auto size = parseFontSize(m_sizeField->text());
  if (!size) {
    syncFontSizeText();
    return;
  }
  (void)m_model.setTextFontSize(*size);
  m_sizeField->setText(fontSizeText(*size));
}

void AnnotationTextStyleControls::stepFontSize(int delta) {
  // The typed size and the step land together: one change, one undo step.
  const double base = parseFontSize(m_sizeField->text()).value_or(m_model.selectedTextFontSize());
  (void)m_model.setTextFontSize(std::max(kMinimumFontSize, base + delta));
  syncFontSizeText();
}

QString AnnotationTextStyleControls::fontFamilyTitle() const { return familyTitle(m_model.selectedTextFontFamily()); }

void AnnotationTextStyleControls::rebuildFamilyMenu() {
  m_familyMenu->clear();
  for (const AnnoFontFamily family : {AnnoFontFamily::pro, AnnoFontFamily::compact, AnnoFontFamily::rounded}) {
    QAction *item = m_familyMenu->addAction(familyTitle(family), this, [this, family] {
      m_model.setTextFontFamily(family);
    });
    if (family == m_model.selectedTextFontFamily())
      item->setIcon(SymbolImage::icon(QStringLiteral("checkmark"), Palette::label().resolve(this)));
  }
}

void AnnotationTextStyleControls::refresh() {
  m_familyButton->update();
  for (QWidget *segmented : {static_cast<QWidget *>(m_traits), static_cast<QWidget *>(m_alignment)}) {
    segmented->update();
    for (QWidget *segment : static_cast<InspectorSegmented *>(segmented)->segments()) segment->update();
  }
  for (QWidget *button : m_strip->swatchButtons()) button->update();
}

bool AnnotationTextStyleControls::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_sizeField) {
    if (event->type() == QEvent::FocusIn) syncFontSizeText();
    if (event->type() == QEvent::FocusOut) commitFontSizeText();
  } else if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("stepperDivider")) {
    auto *divider = static_cast<QWidget *>(watched);
    QPainter painter(divider);
    painter.fillRect(divider->rect(), Palette::hairline().resolve(divider));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AnnotationTextStyleControls::showEvent(QShowEvent *event) {
  syncFontSizeText();
  QWidget::showEvent(event);
}

void AnnotationTextStyleControls::hideEvent(QHideEvent *event) {
  commitFontSizeText();
  QWidget::hideEvent(event);
}
