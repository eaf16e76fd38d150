#include "StudioZoomControls.h"

#include "studio/inspector/StudioInspectorKit.h"
#include "studio/inspector/StudioInspectorSummaries.h"
#include "studio/inspector/panes/StudioZoomFocusPadBinding.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/Font.h"
#include "ui/InspectorActionButton.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace StudioInspectorKit;
namespace Summaries = StudioInspectorSummaries;

namespace {

QString zoomText(const char *text) { return QCoreApplication::translate("StudioInspector", text); }

QString anchorTitle(ZoomAnchorMode mode) {
  switch (mode) {
  case ZoomAnchorMode::pointerAnchor: return zoomText("Pointer");
  case ZoomAnchorMode::smartAnchor: return zoomText("Smart");
  case ZoomAnchorMode::pinnedAnchor: return zoomText("Fixed");
  }
  return {};
}

std::optional<ZoomCue> zoomCue(const RecordingStudioModel &model, const QUuid &id) {
  for (const ZoomCue &cue : model.zoomCues())
    if (cue.id == id) return cue;
  return std::nullopt;
}

}  // namespace

StudioZoomControls::StudioZoomControls(RecordingStudioModel &model, QUuid cueID, QWidget *parent)
    : QWidget(parent), m_model(model), m_cueID(cueID) {
  setObjectName(QStringLiteral("StudioZoomControls"));
  m_anchor = new InspectorSegmented(
      {int(ZoomAnchorMode::pointerAnchor), int(ZoomAnchorMode::smartAnchor), int(ZoomAnchorMode::pinnedAnchor)},
      [this](const QVariant &option) {
        const auto cue = zoomCue(m_model, m_cueID);
        return cue && int(cue->anchorMode) == option.toInt();
      },
      [this](const QVariant &option) { chooseAnchor(option.toInt()); },
      [](const QVariant &option) { return anchorTitle(ZoomAnchorMode(option.toInt())); });
  m_anchor->setObjectName(QStringLiteral("StudioZoomAnchor"));
  m_block = new Slot;
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(column(7, {new InspectorGroupLabel(zoomText("Camera focus")), m_anchor}));
  layout->addWidget(m_block);
  follow(this, model, {&RecordingStudioModel::zoomCuesChanged}, [this] { refresh(); });
}

void StudioZoomControls::chooseAnchor(int mode) {
  auto cue = zoomCue(m_model, m_cueID);
  if (!cue) return;
  cue->anchorMode = ZoomAnchorMode(mode);
  if (cue->anchorMode == ZoomAnchorMode::pinnedAnchor)
    if (const auto pointer = m_model.pointerLocation(m_model.currentTime())) cue->pinnedPoint = *pointer;
  m_model.updateZoomCue(*cue);
}

void StudioZoomControls::targetPointer() {
  auto cue = zoomCue(m_model, m_cueID);
  if (!cue) return;
  const auto pointer = m_model.pointerLocation(m_model.currentTime());
  if (!pointer) return;
  cue->pinnedPoint = *pointer;
  m_model.updateZoomCue(*cue);
}

void StudioZoomControls::refresh() {
  const auto cue = zoomCue(m_model, m_cueID);
  if (!cue) return;
  m_anchor->update();
  if (int(cue->anchorMode) != m_blockMode) rebuildBlock();
  m_zoom->setValue(Summaries::shownNumber(cue->zoom));
  if (m_edge) m_edge->setValue(Summaries::shownNumber(cue->boundsBias));
  if (m_readout) m_readout->setText(Summaries::zoomTargetPositionText(cue->pinnedPoint.x(), cue->pinnedPoint.y()));
}

void StudioZoomControls::rebuildBlock() {
  const auto cue = zoomCue(m_model, m_cueID);
  if (!cue) return;
  m_blockMode = int(cue->anchorMode);
  InspectorValueFormat times;
  times.fractionDigits = 1;
  times.suffix = QStringLiteral("\u00d7");
  times.step = 0.1;
  times.acceptedSuffixes = {QStringLiteral("\u00d7"), QStringLiteral("x")};
  m_zoom = new InspectorSlider(zoomText("Zoom"), cue->zoom, 1.1, 3.0, times);
  m_zoom->setObjectName(QStringLiteral("StudioZoomAmount"));
  connect(m_zoom, &InspectorSlider::valueEdited, this, [this](double value) {
    if (auto edited = zoomCue(m_model, m_cueID)) {
      edited->zoom = value;
      m_model.updateZoomCue(*edited);
    }
  });
  m_edge = nullptr;
  m_readout = nullptr;
  m_padSlot = nullptr;
  QWidget *block = nullptr;
  if (cue->anchorMode != ZoomAnchorMode::pinnedAnchor) {
    InspectorValueFormat percent;
    percent.multiplier = 100;
    percent.suffix = QStringLiteral("%");
    percent.step = 0.01;
    percent.acceptedSuffixes = {QStringLiteral("%")};
    m_edge = new InspectorSlider(zoomText("Edge"), cue->boundsBias, 0, 1, percent);
    m_edge->setObjectName(QStringLiteral("StudioZoomEdge"));
    m_edge->setToolTip(zoomText("How much of the frame's edge stays in view while zoomed"));
    connect(m_edge, &InspectorSlider::valueEdited, this, [this](double value) {
      if (auto edited = zoomCue(m_model, m_cueID)) {
        edited->boundsBias = value;
        m_model.updateZoomCue(*edited);
      }
    });
    block = new InspectorFieldPair(m_zoom, m_edge);
  } else {
    m_readout = new KitLabel(Summaries::zoomTargetPositionText(cue->pinnedPoint.x(), cue->pinnedPoint.y()),
                             Font::inspectorNumeric(), Palette::tertiaryLabel());
    m_readout->setObjectName(QStringLiteral("StudioZoomTargetReadout"));
    auto *labelRow = new QWidget;
    auto *labels = new QHBoxLayout(labelRow);
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(8);
    labels->addWidget(new InspectorGroupLabel(zoomText("Target position")));
    labels->addStretch(1);
    labels->addWidget(m_readout);
    auto *padSlot = new Slot;
    padSlot->setObjectName(QStringLiteral("StudioZoomFocusPadSlot"));
    padSlot->setContent(StudioZoomFocusPadBinding::make(m_model, m_cueID));
    m_padSlot = padSlot;
    auto *aim = new InspectorActionButton(zoomText("Target Pointer"), QStringLiteral("scope"), std::nullopt, false,
                                          [this] { targetPointer(); });
    aim->setObjectName(QStringLiteral("StudioZoomTargetPointer"));
    aim->setToolTip(zoomText("Aim the zoom at the pointer's position under the playhead"));
    block = column(8, {m_zoom, column(7, {labelRow, m_padSlot}), aim});
  }
  static_cast<Slot *>(m_block)->setContent(block);
}
