#include "StudioRedactionInspectorControls.h"

#include "studio/model/RecordingStudioModel.h"
#include "ui/Font.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorHint.h"
#include "ui/InspectorSegmented.h"
#include "ui/SymbolImage.h"

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString redactionText(const char *text) { return QCoreApplication::translate("StudioRedactionInspectorControls", text); }

QString redactionSymbol(RecordingRedaction::Style style) {
  return style == RecordingRedaction::Style::blur ? QStringLiteral("drop.halffull")
                                                  : QStringLiteral("squareshape.split.3x3");
}

}  // namespace

StudioRedactionInspectorControls::StudioRedactionInspectorControls(RecordingStudioModel &model,
                                                                   const RecordingRedaction &redaction, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_sliders(redaction, [&model](const RecordingRedaction &edited, const QString &actionName) {
        model.editRedaction(edited, actionName);
      }) {
  setObjectName(QStringLiteral("StudioRedactionInspectorControls"));
  using Style = RecordingRedaction::Style;
  m_style = new InspectorSegmented(
      {QVariant::fromValue(int(Style::pixelate)), QVariant::fromValue(int(Style::blur))},
      [this](const QVariant &option) { return int(m_sliders.item().style) == option.toInt(); },
      [this](const QVariant &option) {
        // Also the selected segment: the model leaves no undo step for a change that changed nothing.
        RecordingRedaction edited = m_sliders.item();
        edited.style = Style(option.toInt());
        m_model.editRedaction(edited, redactionText("Change Pixelate Style"));
      },
      [](const QVariant &option) { return RecordingRedaction::title(Style(option.toInt())); }, 26, true);
  m_style->setObjectName(QStringLiteral("StudioRedactionStyle"));
  m_style->setLabelPainter([](QPainter &painter, const QVariant &option, const QRectF &bounds, const QColor &ink) {
    const Style style = Style(option.toInt());
    SymbolImage::paintRow(painter, bounds, redactionSymbol(style), Font::inspectorSegment().pointSizeF(), QFont::Medium,
                          RecordingRedaction::title(style), Font::inspectorSegment(), ink, 5);
  });

  const InspectorValueFormat percent = StudioPaneControls::percent();
  const InspectorValueFormat &seconds = InspectorValueFormat::seconds();
  const QString fade = redactionText("Change Pixelate Fade");
  auto *look = new InspectorFieldPair(
      m_sliders.add(redactionText("Strength"), &RecordingRedaction::amount, 0, 1, percent,
                    redactionText("Change Pixelate Strength")),
      m_sliders.add(redactionText("Corners"), &RecordingRedaction::cornerRadius, 0, 100, InspectorValueFormat::pixels(),
                    redactionText("Change Pixelate Corners"), redactionText("Corner radius, measured on a 1080p picture")));
  auto *fades = new InspectorFieldPair(
      m_sliders.add(redactionText("Fade In"), &RecordingRedaction::fadeIn, 0, 2, seconds, fade),
      m_sliders.add(redactionText("Fade Out"), &RecordingRedaction::fadeOut, 0, 2, seconds, fade));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(m_style);
  layout->addWidget(StudioPaneControls::column(8, {look, fades}));
  layout->addWidget(new InspectorHint(redactionText(
      "Drag the box on the paused canvas to move it, or its handles to resize it. It stays on the picture through "
      "zooms and crops.")));
  connect(&m_model, &RecordingStudioModel::redactionsChanged, this, &StudioRedactionInspectorControls::follow);
}

void StudioRedactionInspectorControls::follow() {
  for (const RecordingRedaction &stored : m_model.redactions())
    if (stored.id == m_sliders.item().id) {
      m_sliders.show(stored);
      m_style->update();
      return;
    }
}
