#include "StudioFeatureSections.h"

#include "studio/inspector/StudioAudioControls.h"
#include "studio/inspector/StudioCaptionsControls.h"
#include "studio/inspector/StudioDeferredContent.h"
#include "studio/inspector/StudioInspector.h"
#include "studio/inspector/StudioInspectorKit.h"
#include "studio/inspector/StudioInspectorSummaries.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/EditorSection.h"
#include "ui/Font.h"
#include "ui/InspectorActionButton.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorIconButton.h"
#include "ui/InspectorRow.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorToggle.h"

#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <tuple>

using namespace StudioInspectorKit;
namespace Summaries = StudioInspectorSummaries;

namespace {

// Controls built when their section first shows them.
QWidget *deferred(std::function<QWidget *()> build) { return new StudioDeferredContent(std::move(build)); }

constexpr double kDefaultCursorScale = 1.7;
const double kClipSpeeds[] = {1, 1.5, 2, 3, 4, 8};

QList<QVariant> placementOptions(bool top) {
  using P = RecordingKeystrokePlacement;
  return top ? QList<QVariant>{int(P::topLeft), int(P::topCenter), int(P::topRight)}
             : QList<QVariant>{int(P::bottomLeft), int(P::bottomCenter), int(P::bottomRight)};
}

}  // namespace

StudioFeatureSections::StudioFeatureSections(RecordingStudioModel &model, StudioInspector &inspector,
                                             QWidget *cameraControls, QWidget *parent)
    : QWidget(parent), m_model(model), m_inspector(inspector) {
  setObjectName(QStringLiteral("StudioFeatureSections"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  using M = RecordingStudioModel;

  // Camera.
  auto *camera = inspector.section(QStringLiteral("Camera"), tr("Camera"), std::nullopt, model.style().camera.isVisible,
                                   tr("Show camera"), cameraControls);
  connect(camera, &EditorSection::flipped, this, [this](bool on) {
    RecordingStudioStyle style = m_model.style();
    style.camera.isVisible = on;
    m_model.setStyle(style);
  });
  addSection(QStringLiteral("Camera"), camera);
  follow(camera, model, {&M::styleChanged, &M::hasCameraVideoChanged}, [this, camera] {
    const bool visible = m_model.style().camera.isVisible;
    camera->setVisible(m_model.hasCameraVideo());
    camera->setOn(visible);
    camera->setDetail(visible ? std::optional(Summaries::cameraSummary(m_model)) : std::nullopt);
  });

  // Zoom.
  auto *zoom = inspector.section(QStringLiteral("Zoom"), tr("Zoom"), std::nullopt, model.zoomEnabled(), tr("Enable zooms"),
                                 deferred([this] { return zoomControls(); }));
  connect(zoom, &EditorSection::flipped, this, [this](bool on) { m_model.setZoomEnabled(on); });
  addSection(QStringLiteral("Zoom"), zoom);
  follow(zoom, model, {&M::zoomEnabledChanged, &M::zoomCuesChanged, &M::clipTimelineChanged}, [this, zoom] {
    zoom->setOn(m_model.zoomEnabled());
    zoom->setDetail(m_model.zoomEnabled() ? std::optional(Summaries::zoomSummary(int(m_model.zoomTimelineBlocks().size())))
                                          : std::nullopt);
  });

  // Cursor: shown for recordings whose pointer is drawn by the Studio.
  auto *cursor = inspector.section(QStringLiteral("Cursor"), tr("Cursor"), std::nullopt, !model.style().hidesCursor,
                                   tr("Show mouse pointer"), deferred([this] { return cursorControls(); }));
  connect(cursor, &EditorSection::flipped, this, [this](bool on) {
    RecordingStudioStyle style = m_model.style();
    style.hidesCursor = !on;
    m_model.setStyle(style);
  });
  auto *resetCursor = new InspectorResetButton(tr("Reset cursor size"), [this] {
    RecordingStudioStyle style = m_model.style();
    style.cursorScale = kDefaultCursorScale;
    m_model.setStyle(style);
  });
  resetCursor->setObjectName(QStringLiteral("StudioResetCursorSize"));
  cursor->addTrailing(resetCursor);
  addSection(QStringLiteral("Cursor"), cursor);
  follow(cursor, model, {&M::styleChanged, &M::manifestChanged, &M::showsClickEffectsChanged},
         [this, cursor, resetCursor] {
           const RecordingStudioStyle &style = m_model.style();
           cursor->setVisible(m_model.manifest() && m_model.manifest()->pointerSynthesized.value_or(false));
           cursor->setOn(!style.hidesCursor);
           cursor->setDetail(style.hidesCursor
                                 ? std::nullopt
                                 : std::optional(Summaries::cursorSummary(
                                       style.cursorScale, m_model.canShowPressEffects() && m_model.showsClickEffects())));
           // A scale that is not a number is not the default either.
           resetCursor->setVisible(!(style.cursorScale == kDefaultCursorScale) && !style.hidesCursor);
         });

  // Captions.
  addSection(QStringLiteral("Captions"), StudioCaptionsControls::section(model, inspector, this));

  // Keystrokes.
  auto *keys = inspector.section(QStringLiteral("Keystrokes"), tr("Keystrokes"), std::nullopt, model.showsKeystrokes(),
                                 tr("Show keystrokes"), deferred([this] { return placementControls(false); }));
  keys->content()->setToolTip(tr("Shortcuts you pressed while recording appear as a caption"));
  connect(keys, &EditorSection::flipped, this, [this](bool on) { m_model.setShowsKeystrokes(on); });
  addSection(QStringLiteral("Keystrokes"), keys);
  follow(keys, model, {&M::keystrokeTimelineChanged, &M::showsKeystrokesChanged, &M::keystrokePlacementChanged},
         [this, keys] {
           keys->setVisible(!m_model.keystrokeTimeline().events().empty());
           keys->setOn(m_model.showsKeystrokes());
           keys->setDetail(m_model.showsKeystrokes()
                               ? std::optional(Summaries::placementSummary(m_model.keystrokePlacement()))
                               : std::nullopt);
         });

  // Speed badge.
  auto *badge = inspector.section(QStringLiteral("Speed Badge"), tr("Speed Badge"), std::nullopt, model.showsSpeedBadge(),
                                  tr("Show speed badge"), deferred([this] { return placementControls(true); }));
  badge->content()->setToolTip(tr("Sped-up clips carry a \u201c2\u00d7 \u203a\u203a\u203a\u201d badge while they play"));
  connect(badge, &EditorSection::flipped, this, [this](bool on) { m_model.setShowsSpeedBadge(on); });
  addSection(QStringLiteral("Speed Badge"), badge);
  follow(badge, model, {&M::speedBadgeTimelineChanged, &M::showsSpeedBadgeChanged, &M::speedBadgePlacementChanged},
         [this, badge] {
           badge->setVisible(!m_model.speedBadgeTimeline().spans().empty());
           badge->setOn(m_model.showsSpeedBadge());
           badge->setDetail(m_model.showsSpeedBadge()
                                ? std::optional(Summaries::placementSummary(m_model.speedBadgePlacement()))
                                : std::nullopt);
         });

  // Clip: the selected clip, or the one under the playhead.
  auto *clip = inspector.section(QStringLiteral("Clip"), tr("Clip"), std::nullopt, std::nullopt, QString(),
                                 deferred([this] { return clipControls(); }));
  addSection(QStringLiteral("Clip"), clip);
  follow(clip, model, {&M::clipTimelineChanged, &M::selectedClipIDChanged, &M::currentTimeChanged}, [this, clip] {
    const auto shown = Summaries::shownClip(m_model);
    clip->setVisible(shown.has_value());
    clip->setDetail(shown ? std::optional(Summaries::clipSummary(m_model.clipTimeline(), *shown)) : std::nullopt);
  });

  // Audio.
  auto *audio = inspector.section(QStringLiteral("Audio"), tr("Audio"), std::nullopt, std::nullopt, QString(),
                                  deferred([this] { return new StudioAudioControls(m_model, m_inspector.exportController()); }));
  auto *useRecorded = new InspectorResetButton(tr("Use the recorded audio again"), [this] { m_model.removeReplacementAudio(); });
  useRecorded->setObjectName(QStringLiteral("StudioUseRecordedAudio"));
  auto *removeAudio = new InspectorClearButton(tr("Remove this audio"), [this] { m_model.removeReplacementAudio(); });
  removeAudio->setObjectName(QStringLiteral("StudioRemoveReplacementAudio"));
  audio->addTrailing(useRecorded);
  audio->addTrailing(removeAudio);
  addSection(QStringLiteral("Audio"), audio);
  follow(audio, model, {&M::replacementAudioChanged, &M::hasRecordedAudioChanged, &M::audioVolumeChanged},
         [this, audio, useRecorded, removeAudio] {
           const bool replaced = m_model.replacementAudio().has_value();
           useRecorded->setVisible(replaced && m_model.hasRecordedAudio());
           removeAudio->setVisible(replaced && !m_model.hasRecordedAudio());
           audio->setDetail(Summaries::audioSummary(m_model));
         });
}

void StudioFeatureSections::addSection(const QString &title, EditorSection *section) {
  section->setObjectName(QStringLiteral("StudioSection ") + title);
  m_sections.insert(title, section);
  layout()->addWidget(section);
}

QWidget *StudioFeatureSections::zoomControls() {
  auto *autoZoom = new InspectorActionButton(tr("Auto Zoom"), QStringLiteral("pointer.arrow.rays"), std::nullopt, false,
                                             [this] { m_model.resynthesizeZoomCues(); });
  autoZoom->setObjectName(QStringLiteral("StudioAutoZoom"));
  auto *addZoom = new InspectorActionButton(tr("Add Zoom"), QStringLiteral("plus.magnifyingglass"), std::nullopt, false,
                                            [this] { m_model.addZoomCue(m_model.currentTime()); });
  addZoom->setObjectName(QStringLiteral("StudioAddZoom"));
  addZoom->setToolTip(tr("Add a zoom at the playhead, or drag across the zoom lane"));
  follow(autoZoom, m_model, {&RecordingStudioModel::recordedPressTimesChanged}, [this, autoZoom] {
    const int clicks = int(m_model.recordedPressTimes().size());
    autoZoom->setEnabled(clicks > 0);
    autoZoom->setToolTip(clicks == 0   ? tr("No clicks were recorded")
                         : clicks == 1 ? tr("Turn the recorded click into smooth camera moves")
                                       : tr("Turn the %1 recorded clicks into smooth camera moves").arg(clicks));
  });
  return column(8, {row(8, {autoZoom, addZoom})});
}

QWidget *StudioFeatureSections::cursorControls() {
  InspectorValueFormat format;
  format.fractionDigits = 1;
  format.suffix = QStringLiteral("\u00d7");
  format.step = 0.1;
  format.acceptedSuffixes = {QStringLiteral("\u00d7"), QStringLiteral("x")};
  auto *size = new InspectorSlider(tr("Size"), m_model.style().cursorScale, 1, 4, format);
  size->setObjectName(QStringLiteral("StudioCursorSize"));
  connect(size, &InspectorSlider::valueEdited, this, [this](double value) {
    RecordingStudioStyle style = m_model.style();
    style.cursorScale = value;
    m_model.setStyle(style);
  });
  auto *clicks = new InspectorToggleRow(tr("Click highlights"), m_model.showsClickEffects());
  clicks->setObjectName(QStringLiteral("StudioClickHighlights"));
  connect(clicks->toggle(), &InspectorToggle::flipped, this, [this](bool on) { m_model.setShowsClickEffects(on); });
  // In their column before anything shows them: a control shown without a parent is a window of its own.
  QWidget *controls = column(8, {new InspectorHalfField(size), clicks});
  using M = RecordingStudioModel;
  follow(size, m_model, {&M::styleChanged, &M::manifestChanged, &M::showsClickEffectsChanged}, [this, size, clicks] {
    size->setValue(Summaries::shownNumber(m_model.style().cursorScale));
    clicks->setVisible(m_model.canShowPressEffects());
    clicks->toggle()->setOn(m_model.showsClickEffects());
  });
  return controls;
}

QWidget *StudioFeatureSections::placementControls(bool speedBadge) {
  const auto current = [this, speedBadge] {
    return int(speedBadge ? m_model.speedBadgePlacement() : m_model.keystrokePlacement());
  };
  const auto choose = [this, speedBadge](const QVariant &option) {
    const auto placement = RecordingKeystrokePlacement(option.toInt());
    if (speedBadge) m_model.setSpeedBadgePlacement(placement);
    else m_model.setKeystrokePlacement(placement);
  };
  std::vector<QWidget *> rows;
  std::vector<InspectorSegmented *> controls;
  for (const bool top : {true, false}) {
    auto *control = new InspectorSegmented(
        placementOptions(top), [current](const QVariant &option) { return option.toInt() == current(); }, choose,
        [](const QVariant &option) { return keystrokePlacementTitle(RecordingKeystrokePlacement(option.toInt())); });
    control->setObjectName(top ? QStringLiteral("StudioPlacementTop") : QStringLiteral("StudioPlacementBottom"));
    controls.push_back(control);
    rows.push_back(new InspectorRow(top ? tr("Top") : tr("Bottom"), control));
  }
  QWidget *group = column(8, rows);
  using M = RecordingStudioModel;
  follow(group, m_model, {speedBadge ? &M::speedBadgePlacementChanged : &M::keystrokePlacementChanged}, [controls] {
    for (InspectorSegmented *control : controls) control->update();
  });
  return group;
}

QWidget *StudioFeatureSections::clipControls() {
  QList<QVariant> speeds;
  for (double speed : kClipSpeeds) speeds.push_back(speed);
  auto *speed = new InspectorSegmented(
      speeds,
      [this](const QVariant &option) {
        const auto clip = Summaries::shownClip(m_model);
        return clip && std::abs(option.toDouble() - clip->speed) < 0.001;
      },
      [this](const QVariant &option) {
        if (const auto clip = Summaries::shownClip(m_model)) m_model.setClipSpeed(option.toDouble(), clip->id);
      },
      [](const QVariant &option) { return RecordingClipSegment::speedTitle(option.toDouble()); });
  speed->setObjectName(QStringLiteral("StudioClipSpeed"));
  speed->setToolTip(tr("Speed of the clip under the playhead. Audio speeds up with it."));
  auto *trash = new InspectorIconButton(QStringLiteral("trash"), tr("Delete Clip"),
                                        [this] { m_inspector.animated([this] { m_model.deleteSelectedClip(); }); });
  trash->setObjectName(QStringLiteral("StudioDeleteClip"));
  QWidget *speedRow = row(8, {speed, trash});
  qobject_cast<QBoxLayout *>(speedRow->layout())->setStretchFactor(speed, 1);
  auto *nudge = new InspectorToggleRow(tr("Show speed badge"), false);
  nudge->setObjectName(QStringLiteral("StudioSpeedBadgeNudge"));
  connect(nudge->toggle(), &InspectorToggle::flipped, this, [this](bool on) {
    if (on) m_model.setShowsSpeedBadge(true);
  });
  QWidget *controls = column(8, {speedRow, nudge});
  using M = RecordingStudioModel;
  // The playhead moves many times a second: only another clip, speed or badge is redrawn.
  auto shown = std::make_shared<std::optional<std::tuple<QUuid, double, bool, bool>>>();
  follow(speedRow, m_model,
         {&M::clipTimelineChanged, &M::selectedClipIDChanged, &M::currentTimeChanged, &M::showsSpeedBadgeChanged},
         [this, speed, trash, nudge, shown] {
           const auto clip = Summaries::shownClip(m_model);
           const auto now = std::tuple(clip ? clip->id : QUuid(), clip ? clip->speed : 0.0, m_model.showsSpeedBadge(),
                                       m_model.canDeleteSelectedClip());
           if (*shown == now) return;
           *shown = now;
           speed->update();
           trash->setVisible(m_model.canDeleteSelectedClip());
           nudge->setVisible(clip && clip->speed > 1.001 && !m_model.showsSpeedBadge());
           nudge->toggle()->setOn(m_model.showsSpeedBadge());
         });
  return controls;
}
