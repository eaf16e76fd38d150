#include "StudioTextInspectorControls.h"

#include "studio/inspector/panes/StudioOverlayColorRow.h"
#include "studio/inspector/panes/StudioPaneControls.h"
#include "studio/inspector/panes/StudioTextEffectTile.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/motion/RecordingTextOverlayLayout.h"
#include "ui/AppearanceScope.h"
#include "ui/DynamicColor.h"
#include "ui/Font.h"
#include "ui/InspectorFieldChrome.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorTile.h"
#include "ui/InspectorToggle.h"
#include "ui/KitButton.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString textPaneText(const char *text) { return QCoreApplication::translate("StudioTextInspectorControls", text); }

using TextAnimation = RecordingTextAnimation;

template <typename Enum>
QList<QVariant> enumOptions(std::initializer_list<Enum> values) {
  QList<QVariant> options;
  for (Enum value : values) options << QVariant::fromValue(int(value));
  return options;
}

// The words: a plain field that grows from one line to six as the text wraps.
class TextWordsField final : public QPlainTextEdit {
public:
  TextWordsField() {
    setObjectName(QStringLiteral("StudioTextWords"));
    setPlaceholderText(textPaneText("Type something…"));
    setFont(Font::inspectorValue());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);
    setViewportMargins(10, 8, 10, 8);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { fit(); });
    setFixedHeight(m_height);
    fit();
  }

  [[nodiscard]] QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), m_height}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return {0, m_height}; }

protected:
  void resizeEvent(QResizeEvent *event) override {
    QPlainTextEdit::resizeEvent(event);
    fit();
  }
  void paintEvent(QPaintEvent *event) override {
    // The words take the label colour of the current appearance.
    const QColor ink = Palette::label().resolve(this);
    if (palette().color(QPalette::Text) != ink) {
      QPalette colours = palette();
      colours.setColor(QPalette::Text, ink);
      colours.setColor(QPalette::PlaceholderText, Palette::tertiaryLabel().resolve(this));
      setPalette(colours);
    }
    QPlainTextEdit::paintEvent(event);
  }

private:
  void fit() {
    // The plain layout measures its height in lines.
    const int lines = std::clamp(int(std::ceil(document()->documentLayout()->documentSize().height())), 1, 6);
    const int height = std::max(32, int(std::ceil(lines * QFontMetricsF(font()).lineSpacing())) + 16);
    if (height == m_height) return;
    m_height = height;
    setFixedHeight(height);
    updateGeometry();
  }

  int m_height = 32;
};

// The fold of the animation section: its caption, the summary of both
// effects and a chevron that turns down while unfolded.
class AnimationHeader final : public KitButton {
public:
  AnimationHeader() {
    setObjectName(QStringLiteral("StudioTextAnimationHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(22);
    connect(&m_turn, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  }
  void display(const QString &summary, bool expanded) {
    m_summary = summary;
    setAccessibleDescription(summary);
    setToolTip(expanded ? textPaneText("Hide the animation settings") : textPaneText("Show the animation settings"));
    if (expanded != (m_turn.target() > 0.5)) m_turn.animateTo(expanded ? 1 : 0, ::Animation::fold());
    update();
  }
  [[nodiscard]] QString summary() const { return m_summary; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    const QRectF bounds(rect());
    const QString caption = textPaneText("Animation");
    const QFont &font = Font::inspectorLabel();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Color::secondary().resolve(dark));
    painter.drawText(bounds, Qt::AlignLeft | Qt::AlignVCenter, caption);
    const qreal chevronSide = SymbolImage::boxSide(9);
    const QPointF chevronCentre(bounds.right() - chevronSide / 2, bounds.center().y());
    painter.save();
    painter.translate(chevronCentre);
    painter.rotate(90 * m_turn.value());
    SymbolImage::paint(painter, QStringLiteral("chevron.right"), QPointF(0, 0), 9, Palette::tertiaryLabel().resolve(dark),
                       QFont::DemiBold);
    painter.restore();
    const qreal summaryLeft = metrics.horizontalAdvance(caption) + 8 + 6;
    const QRectF summaryRect(summaryLeft, 0, std::max(0.0, chevronCentre.x() - chevronSide / 2 - 6 - summaryLeft),
                             bounds.height());
    painter.setPen(Palette::secondaryLabel().resolve(dark));
    painter.drawText(summaryRect, Qt::AlignRight | Qt::AlignVCenter,
                     metrics.elidedText(m_summary, Qt::ElideRight, summaryRect.width()));
  }

private:
  QString m_summary;
  SpringAnimator m_turn{0};
};

InspectorSegmented *segmentedPicker(QList<QVariant> options, std::function<bool(const QVariant &)> isSelected,
                                    std::function<void(const QVariant &)> onTap,
                                    std::function<QString(const QVariant &)> label, const QString &name) {
  auto *picker = new InspectorSegmented(std::move(options), std::move(isSelected), std::move(onTap), std::move(label), 26, true);
  picker->setObjectName(name);
  return picker;
}

}  // namespace

QString StudioTextInspectorControls::title(Side side) {
  return side == Side::enter ? textPaneText("In") : textPaneText("Out");
}

QString StudioTextInspectorControls::shortTitle(TextAnimation::Ease ease) {
  switch (ease) {
  case TextAnimation::Ease::linear: return textPaneText("Linear");
  case TextAnimation::Ease::out: return textPaneText("Out");
  case TextAnimation::Ease::inOut: return textPaneText("In Out");
  case TextAnimation::Ease::spring: return textPaneText("Spring");
  }
  return {};
}

QString StudioTextInspectorControls::animationSummary(const RecordingTextOverlay &text) {
  return textPaneText("In: %1 · Out: %2")
      .arg(TextAnimation::title(text.animationIn.effect), TextAnimation::title(text.animationOut.effect));
}

StudioTextInspectorControls::StudioTextInspectorControls(RecordingStudioModel &model, const RecordingTextOverlay &text,
                                                         AnnotationColorPanelBridge &colorPanel, QWidget *parent)
    : QWidget(parent), m_model(model), m_colorPanel(colorPanel), m_text(text) {
  setObjectName(QStringLiteral("StudioTextInspectorControls"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(makeWords());
  layout->addWidget(makeFonts());
  layout->addWidget(makeLook());
  layout->addWidget(StudioPaneControls::column(8, {m_background, m_backgroundColor}));
  layout->addWidget(makeAnimation());
  layout->addStretch(1);
  connect(&m_model, &RecordingStudioModel::textOverlaysChanged, this, &StudioTextInspectorControls::follow);
  present();
}

const RecordingTextAnimation &StudioTextInspectorControls::currentAnimation() const {
  return m_side == Side::enter ? m_text.animationIn : m_text.animationOut;
}

void StudioTextInspectorControls::edit(const std::function<void(RecordingTextOverlay &)> &change, const QString &actionName) {
  RecordingTextOverlay edited = m_text;
  change(edited);
  m_model.editText(edited, actionName);
}

void StudioTextInspectorControls::editAnimation(const std::function<void(RecordingTextAnimation &)> &change) {
  // The side at the moment of the write decides which animation changes.
  const Side side = m_side;
  edit([&](RecordingTextOverlay &edited) { change(side == Side::enter ? edited.animationIn : edited.animationOut); },
       textPaneText("Change Text Animation"));
}

QWidget *StudioTextInspectorControls::makeWords() {
  auto *field = new TextWordsField;
  field->setPlainText(m_text.text);
  connect(field, &QPlainTextEdit::textChanged, this, [this, field] {
    const QString words = field->toPlainText();
    if (words == m_text.text) return;
    edit([&](RecordingTextOverlay &edited) { edited.text = words; }, textPaneText("Edit Text"));
  });
  m_words = field;
  return new InspectorField(field, std::nullopt, 8);
}

QWidget *StudioTextInspectorControls::makeFonts() {
  auto *grid = new QWidget;
  auto *tiles = new QGridLayout(grid);
  tiles->setContentsMargins(0, 0, 0, 0);
  tiles->setHorizontalSpacing(4);
  tiles->setVerticalSpacing(4);
  int index = 0;
  for (RecordingTextFont family : {RecordingTextFont::sans, RecordingTextFont::rounded, RecordingTextFont::serif,
                                   RecordingTextFont::mono, RecordingTextFont::condensed, RecordingTextFont::marker}) {
    const QString title = recordingTextFontTitle(family);
    auto *tile = new InspectorTile(
        title, 2.4, false,
        [this, family] { edit([family](RecordingTextOverlay &edited) { edited.font = family; }, textPaneText("Change Font")); },
        {}, 8);
    tile->setContent([this, tile, family, title](QPainter &painter, const QRectF &picture) {
      const bool dark = AppearanceScope::isDark(tile);
      painter.fillRect(picture, Color::primary().withOpacity(0.05).resolve(dark));
      // The family's own face at 12 points, in the overlay's weight, shrunk to at most 70 % to fit.
      QFont face = RecordingTextOverlayLayout::font(family, 12, m_text.isBold);
      face.setPointSizeF(12);
      const QRectF room = picture.adjusted(4, 0, -4, 0);
      const qreal natural = QFontMetricsF(face).horizontalAdvance(title);
      if (natural > room.width() && natural > 0) face.setPointSizeF(12 * std::max(0.7, room.width() / natural));
      painter.setFont(face);
      painter.setPen(Color::primary().resolve(dark));
      painter.drawText(room, Qt::AlignCenter, QFontMetricsF(face).elidedText(title, Qt::ElideRight, room.width()));
    });
    tile->setObjectName(QStringLiteral("StudioTextFont.") + QLatin1String(EnumNames<RecordingTextFont>::names[std::size_t(family)]));
    m_fontTiles.push_back(tile);
    tiles->addWidget(tile, index / 3, index % 3);
    ++index;
  }
  return StudioPaneControls::column(7, {new InspectorGroupLabel(textPaneText("Font")), grid});
}

QWidget *StudioTextInspectorControls::makeLook() {
  const InspectorValueFormat sizeFormat{100, 1, QStringLiteral("%"), false, 0.001, {QStringLiteral("%")}};
  m_size = new InspectorSlider(textPaneText("Size"), StudioPaneControls::shown(m_text.fontSize), 0.02, 0.3, sizeFormat);
  m_size->setObjectName(QStringLiteral("Size"));
  // The renderer sizes the words by the canvas the overlay is drawn on.
  m_size->setToolTip(textPaneText("Font size as a share of the video's height"));
  connect(m_size, &InspectorSlider::valueEdited, this, [this](double value) {
    edit([value](RecordingTextOverlay &edited) { edited.fontSize = value; }, textPaneText("Change Text Size"));
  });
  m_bold = new InspectorToggleRow(textPaneText("Bold"), m_text.isBold);
  connect(m_bold->toggle(), &InspectorToggle::flipped, this, [this](bool on) {
    edit([on](RecordingTextOverlay &edited) { edited.isBold = on; }, textPaneText("Change Text Weight"));
  });
  m_color = new StudioOverlayColorRow(m_colorPanel, StudioOverlaySwatches::text(), m_text.color,
                                     [this](const RecordingOverlayColor &color) {
    edit([color](RecordingTextOverlay &edited) { edited.color = color; }, textPaneText("Change Text Color"));
  });
  m_color->setObjectName(QStringLiteral("StudioTextColor"));

  m_background = new InspectorToggleRow(textPaneText("Background"), m_text.hasBackground);
  connect(m_background->toggle(), &InspectorToggle::flipped, this, [this](bool on) {
    edit([on](RecordingTextOverlay &edited) { edited.hasBackground = on; }, textPaneText("Change Text Background"));
  });
  m_backgroundColor = new StudioOverlayColorRow(
      m_colorPanel, StudioOverlaySwatches::background(), m_text.backgroundColor, [this](const RecordingOverlayColor &color) {
        edit([color](RecordingTextOverlay &edited) { edited.backgroundColor = color; }, textPaneText("Change Text Background"));
      });
  m_backgroundColor->setObjectName(QStringLiteral("StudioTextBackgroundColor"));
  return StudioPaneControls::column(8, {new InspectorFieldPair(m_size, m_bold), m_color});
}

QWidget *StudioTextInspectorControls::makeAnimation() {
  auto *header = new AnimationHeader;
  header->setAction([this] { setAnimationExpanded(!m_isAnimationExpanded); });
  m_animationHeader = header;

  m_sidePicker = segmentedPicker(
      enumOptions({Side::enter, Side::exit}), [this](const QVariant &option) { return int(m_side) == option.toInt(); },
      [this](const QVariant &option) { setSide(Side(option.toInt())); },
      [](const QVariant &option) { return title(Side(option.toInt())); }, QStringLiteral("StudioTextAnimationSide"));

  auto *grid = new QWidget;
  auto *tiles = new QGridLayout(grid);
  tiles->setContentsMargins(0, 0, 0, 0);
  tiles->setHorizontalSpacing(4);
  tiles->setVerticalSpacing(6);
  for (int index = 0; index < int(EnumNames<TextAnimation::Effect>::names.size()); ++index) {
    const auto effect = TextAnimation::Effect(index);
    auto *tile = new StudioTextEffectTile(m_text, m_side == Side::exit, effect, false, [this, effect] {
      editAnimation([effect](TextAnimation &animation) { animation.effect = effect; });
    });
    m_effectTiles.push_back(tile);
    tiles->addWidget(tile, index / 3, index % 3);
  }

  m_unitPicker = segmentedPicker(
      enumOptions({TextAnimation::Unit::all, TextAnimation::Unit::words, TextAnimation::Unit::letters}),
      [this](const QVariant &option) { return int(currentAnimation().unit) == option.toInt(); },
      [this](const QVariant &option) {
        editAnimation([unit = TextAnimation::Unit(option.toInt())](TextAnimation &animation) { animation.unit = unit; });
      },
      [](const QVariant &option) { return TextAnimation::title(TextAnimation::Unit(option.toInt())); },
      QStringLiteral("StudioTextAnimationUnit"));
  m_unitPicker->setToolTip(textPaneText("Animate the whole text at once, word by word, or letter by letter"));
  m_orderPicker = segmentedPicker(
      enumOptions({TextAnimation::Order::forward, TextAnimation::Order::backward, TextAnimation::Order::center, TextAnimation::Order::random}),
      [this](const QVariant &option) { return int(currentAnimation().order) == option.toInt(); },
      [this](const QVariant &option) {
        editAnimation([order = TextAnimation::Order(option.toInt())](TextAnimation &animation) { animation.order = order; });
      },
      [](const QVariant &option) { return TextAnimation::title(TextAnimation::Order(option.toInt())); },
      QStringLiteral("StudioTextAnimationOrder"));

  const InspectorValueFormat &seconds = InspectorValueFormat::seconds();
  m_duration = new InspectorSlider(textPaneText("Duration"), 0, 0.05, 3.0, seconds);
  m_duration->setObjectName(QStringLiteral("Duration"));
  connect(m_duration, &InspectorSlider::valueEdited, this,
          [this](double value) { editAnimation([value](TextAnimation &animation) { animation.duration = value; }); });
  m_stagger = new InspectorSlider(textPaneText("Stagger"), 0, 0, 0.5, seconds);
  m_stagger->setObjectName(QStringLiteral("Stagger"));
  m_stagger->setToolTip(textPaneText("Time between one word or letter starting and the next"));
  connect(m_stagger, &InspectorSlider::valueEdited, this,
          [this](double value) { editAnimation([value](TextAnimation &animation) { animation.delay = value; }); });
  m_timing = new InspectorFieldPair(m_duration, m_stagger);

  m_easePicker = segmentedPicker(
      enumOptions({TextAnimation::Ease::linear, TextAnimation::Ease::out, TextAnimation::Ease::inOut, TextAnimation::Ease::spring}),
      [this](const QVariant &option) { return int(currentAnimation().ease) == option.toInt(); },
      [this](const QVariant &option) {
        editAnimation([ease = TextAnimation::Ease(option.toInt())](TextAnimation &animation) { animation.ease = ease; });
      },
      [](const QVariant &option) { return shortTitle(TextAnimation::Ease(option.toInt())); },
      QStringLiteral("StudioTextAnimationEase"));

  m_animationDetails =
      StudioPaneControls::column(8, {m_sidePicker, grid, m_unitPicker, m_orderPicker, m_timing, m_easePicker});
  m_animationDetails->setObjectName(QStringLiteral("StudioTextAnimationDetails"));
  return StudioPaneControls::column(8, {header, m_animationDetails});
}

void StudioTextInspectorControls::setSide(Side side) {
  if (side == m_side) return;
  m_side = side;
  present();
}

void StudioTextInspectorControls::setAnimationExpanded(bool expanded) {
  if (expanded == m_isAnimationExpanded) return;
  m_isAnimationExpanded = expanded;
  present();
}

void StudioTextInspectorControls::follow() {
  for (const RecordingTextOverlay &stored : m_model.textOverlays())
    if (stored.id == m_text.id) {
      m_text = stored;
      present();
      return;
    }
}

void StudioTextInspectorControls::present() {
  using StudioPaneControls::shown;
  // Typing keeps its place: the field is set only when the stored words differ.
  if (m_words->toPlainText() != m_text.text) m_words->setPlainText(m_text.text);
  for (std::size_t i = 0; i < m_fontTiles.size(); ++i) {
    m_fontTiles[i]->setSelected(int(m_text.font) == int(i));
    m_fontTiles[i]->update();
  }
  m_size->setValue(shown(m_text.fontSize));
  m_bold->toggle()->setOn(m_text.isBold);
  m_color->setSelection(m_text.color);
  m_background->toggle()->setOn(m_text.hasBackground);
  m_backgroundColor->setSelection(m_text.backgroundColor);
  StudioPaneControls::setShownFading(m_backgroundColor, m_text.hasBackground);

  static_cast<AnimationHeader *>(m_animationHeader)->display(animationSummary(m_text), m_isAnimationExpanded);
  StudioPaneControls::setShownFading(m_animationDetails, m_isAnimationExpanded);
  const TextAnimation &current = currentAnimation();
  const bool isExit = m_side == Side::exit;
  for (StudioTextEffectTile *tile : m_effectTiles) tile->setState(m_text, isExit, tile->effect() == current.effect);
  const bool wholeText = current.unit == TextAnimation::Unit::all;
  const bool appears = current.effect == TextAnimation::Effect::none;
  StudioPaneControls::setShownFading(m_orderPicker, !wholeText);
  m_duration->setValue(shown(current.duration));
  m_stagger->setValue(shown(current.delay));
  m_duration->setEnabled(!(appears && wholeText));
  m_stagger->setEnabled(!wholeText);
  m_easePicker->setEnabled(!appears);
  for (InspectorSegmented *picker : {m_sidePicker, m_unitPicker, m_orderPicker, m_easePicker}) picker->update();
}
