#include "AnnotationProgressiveBlurInspector.h"

#include "annotation/widgets/AnnotationFocusPositionPad.h"
#include "ui/Font.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorValueFormat.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const SpringAnimation kBlurInspectorModeSpring{0.18, 0.85, 0};

QVBoxLayout *blurInspectorGroup(QVBoxLayout *column, int spacing) {
  auto *group = new QVBoxLayout;
  group->setContentsMargins(0, 0, 0, 0);
  group->setSpacing(spacing);
  column->addLayout(group);
  return group;
}

QString blurFocusHelp(AnnotationProgressiveBlurEdgeMode edgeMode) {
  return edgeMode == AnnotationProgressiveBlurEdgeMode::clipped
             ? AnnotationProgressiveBlurInspector::tr("Choose the size of the sharp area inside the frame")
             : AnnotationProgressiveBlurInspector::tr("Choose the size of the sharp area across the scene");
}

QString blurSegmentSymbol(const QVariant &option) {
  if (option.metaType() == QMetaType::fromType<AnnotationProgressiveBlurEdgeMode>())
    return option.value<AnnotationProgressiveBlurEdgeMode>() == AnnotationProgressiveBlurEdgeMode::clipped
               ? QStringLiteral("photo")
               : QStringLiteral("rectangle.stack");
  return option.value<AnnotationProgressiveBlurMode>() == AnnotationProgressiveBlurMode::radial
             ? QStringLiteral("scope")
             : QStringLiteral("line.diagonal");
}

// A segment reads as its symbol followed by its title.
void showSymbolAndTitle(InspectorSegmented &picker, std::function<QString(const QVariant &)> title) {
  picker.setLabelPainter([title = std::move(title)](QPainter &painter, const QVariant &option, const QRectF &bounds,
                                                    const QColor &ink) {
    const QFont font = Font::inspectorSegment();
    SymbolImage::paintRow(painter, bounds, blurSegmentSymbol(option), font.pointSizeF(), QFont::Medium, title(option),
                          font, ink, 4);
  });
}

}  // namespace

AnnotationProgressiveBlurInspector::AnnotationProgressiveBlurInspector(
    std::function<AnnotationProgressiveBlurSettings()> settings,
    std::function<void(const AnnotationProgressiveBlurSettings &)> setSettings, std::function<void()> onEditorAction,
    QWidget *parent)
    : QWidget(parent),
      m_settings(std::move(settings)),
      m_setSettings(std::move(setSettings)),
      m_onEditorAction(std::move(onEditorAction)),
      m_shownMode(m_settings().mode) {
  setObjectName(QStringLiteral("AnnotationProgressiveBlurInspector"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  // Apply to.
  auto *applyTo = blurInspectorGroup(column, 7);
  applyTo->addWidget(new InspectorGroupLabel(tr("Apply to")));
  m_edgeMode = new InspectorSegmented(
      {QVariant::fromValue(AnnotationProgressiveBlurEdgeMode::clipped),
       QVariant::fromValue(AnnotationProgressiveBlurEdgeMode::bleed)},
      [this](const QVariant &o) { return o.value<AnnotationProgressiveBlurEdgeMode>() == m_settings().edgeMode; },
      [this](const QVariant &o) {
        write([&](AnnotationProgressiveBlurSettings &s) { s.edgeMode = o.value<AnnotationProgressiveBlurEdgeMode>(); });
      },
      [](const QVariant &o) { return backgroundTitle(o.value<AnnotationProgressiveBlurEdgeMode>()); }, 26, true);
  const QList<QWidget *> edgeSegments = m_edgeMode->segments();
  if (edgeSegments.size() == 2) {
    edgeSegments[0]->setToolTip(tr("Blur only the screenshot content inside its frame"));
    edgeSegments[1]->setToolTip(tr("Blur the transformed screenshot together with its background"));
  }
  showSymbolAndTitle(*m_edgeMode, [](const QVariant &o) { return backgroundTitle(o.value<AnnotationProgressiveBlurEdgeMode>()); });
  applyTo->addWidget(m_edgeMode);

  // Mode.
  auto *modeGroup = blurInspectorGroup(column, 7);
  modeGroup->addWidget(new InspectorGroupLabel(tr("Mode")));
  m_mode = new InspectorSegmented(
      {QVariant::fromValue(AnnotationProgressiveBlurMode::radial),
       QVariant::fromValue(AnnotationProgressiveBlurMode::directional)},
      [this](const QVariant &o) { return o.value<AnnotationProgressiveBlurMode>() == m_settings().mode; },
      [this](const QVariant &o) {
        write([&](AnnotationProgressiveBlurSettings &s) { s.mode = o.value<AnnotationProgressiveBlurMode>(); });
      },
      [](const QVariant &o) { return backgroundTitle(o.value<AnnotationProgressiveBlurMode>()); }, 26, true);
  showSymbolAndTitle(*m_mode, [](const QVariant &o) { return backgroundTitle(o.value<AnnotationProgressiveBlurMode>()); });
  modeGroup->addWidget(m_mode);

  // Sliders.
  auto *sliders = blurInspectorGroup(column, 8);
  m_strength = makeSlider(tr("Strength"), &AnnotationProgressiveBlurSettings::strength, 0, 40,
                          InspectorValueFormat::integer());
  m_falloff = makeSlider(tr("Falloff"), &AnnotationProgressiveBlurSettings::falloff, 0, 1,
                         {1, 2, QString(), false, 0.01, {}});
  m_focus = makeSlider(tr("Focus"), &AnnotationProgressiveBlurSettings::focusSize, 0, 1,
                       {100, 0, QStringLiteral("%"), false, 0.01, {QStringLiteral("%")}});
  m_angle = makeSlider(tr("Angle"), &AnnotationProgressiveBlurSettings::directionDegrees, 0, 180,
                       {1, 0, QStringLiteral("°"), false, 1,
                        {QStringLiteral("degrees"), QStringLiteral("degree"), QStringLiteral("deg"), QStringLiteral("°")}});
  sliders->addWidget(new InspectorFieldPair(m_strength, m_falloff));
  // The angle's place keeps its height in radial mode, so the rows below stay put.
  m_angleHolder = new QWidget;
  m_angleHolder->setMinimumHeight(std::max(kAngleSpacerHeight, m_angle->sizeHint().height()));
  auto *angleLayout = new QVBoxLayout(m_angleHolder);
  angleLayout->setContentsMargins(0, 0, 0, 0);
  angleLayout->addWidget(m_angle);
  auto *fade = new QGraphicsOpacityEffect(m_angle);
  fade->setOpacity(1);
  m_angle->setGraphicsEffect(fade);
  m_angleOpacity = new SpringAnimator(1, this);
  connect(m_angleOpacity, &SpringAnimator::valueChanged, this, [fade](double opacity) {
    fade->setOpacity(std::clamp(opacity, 0.0, 1.0));
  });
  connect(m_angleOpacity, &SpringAnimator::finished, this, [this] {
    if (m_angleOpacity->target() <= 0) m_angle->hide();
  });
  sliders->addWidget(new InspectorFieldPair(m_focus, m_angleHolder));

  // Focus position.
  auto *position = blurInspectorGroup(column, 7);
  auto *header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(8);
  header->addWidget(new InspectorGroupLabel(tr("Focus position")), 0, Qt::AlignVCenter);
  header->addStretch(1);
  m_positionText = new KitLabel(QString(), Font::inspectorNumeric(), Palette::tertiaryLabel());
  header->addWidget(m_positionText, 0, Qt::AlignVCenter);
  position->addLayout(header);
  m_pad = new AnnotationFocusPositionPad(
      [this] {
        const AnnotationProgressiveBlurSettings s = m_settings();
        return AnnotationFocusPositionPad::State{s.focusPosition, s.mode, s.focusSize, s.directionDegrees};
      },
      [this](QPointF point) {
        write([&](AnnotationProgressiveBlurSettings &s) { s.focusPosition = point; }, false);
      },
      [this] {
        if (m_onEditorAction) m_onEditorAction();
      });
  position->addWidget(m_pad);

  showAngle(m_shownMode == AnnotationProgressiveBlurMode::directional, false);
  refresh();
}

AnnotationProgressiveBlurInspector::~AnnotationProgressiveBlurInspector() = default;

QString AnnotationProgressiveBlurInspector::focusPositionText(QPointF focusPosition) {
  const auto whole = [](double fraction) { return static_cast<long long>(std::round(fraction * 100)); };
  return QStringLiteral("%1, %2").arg(whole(focusPosition.x())).arg(whole(focusPosition.y()));
}

InspectorSlider *AnnotationProgressiveBlurInspector::makeSlider(const QString &title,
                                                                double AnnotationProgressiveBlurSettings::*field,
                                                                double lower, double upper,
                                                                const InspectorValueFormat &format) {
  auto *slider = new InspectorSlider(title, m_settings().*field, lower, upper, format);
  connect(slider, &InspectorSlider::valueEdited, this, [this, field](double value) {
    write([&](AnnotationProgressiveBlurSettings &s) { s.*field = value; });
  });
  return slider;
}

void AnnotationProgressiveBlurInspector::write(const std::function<void(AnnotationProgressiveBlurSettings &)> &change,
                                               bool runsEditorAction) {
  if (runsEditorAction && m_onEditorAction) m_onEditorAction();
  AnnotationProgressiveBlurSettings settings = m_settings();
  change(settings);
  m_setSettings(settings);
  refresh();
}

void AnnotationProgressiveBlurInspector::showAngle(bool shown, bool animated) {
  if (shown) m_angle->show();
  if (animated) {
    m_angleOpacity->animateTo(shown ? 1 : 0, kBlurInspectorModeSpring);
  } else {
    m_angleOpacity->jumpTo(shown ? 1 : 0);
    m_angle->setVisible(shown);
  }
}

void AnnotationProgressiveBlurInspector::refresh() {
  const AnnotationProgressiveBlurSettings settings = m_settings();
  for (const auto &[slider, value] : {std::pair{m_strength, settings.strength}, std::pair{m_falloff, settings.falloff},
                                      std::pair{m_focus, settings.focusSize}, std::pair{m_angle, settings.directionDegrees}})
    if (!slider->isDragging()) slider->setValue(value);
  m_focus->setToolTip(blurFocusHelp(settings.edgeMode));
  if (settings.mode != m_shownMode) {
    m_shownMode = settings.mode;
    showAngle(m_shownMode == AnnotationProgressiveBlurMode::directional, true);
  }
  const QString text = focusPositionText(settings.focusPosition);
  if (m_positionText->text() != text) m_positionText->setText(text);
  for (InspectorSegmented *picker : {m_edgeMode, m_mode}) {
    picker->update();
    for (QWidget *segment : picker->segments()) segment->update();
  }
  m_pad->update();
}
