#include "RecordingExportOptionsPopover.h"

#include "studio/export/RecordingExportPreferences.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorHint.h"
#include "ui/InspectorPopover.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorToggle.h"

#include <QVBoxLayout>

namespace {

template <typename E>
QList<QVariant> exportOptions(std::initializer_list<E> cases) {
  QList<QVariant> options;
  for (const E value : cases) options << QVariant(int(value));
  return options;
}

template <typename E>
E exportOption(const QVariant &option) {
  return E(option.toInt());
}

// A row title above its segmented control, 7 points apart.
QWidget *segmentedRow(const QString &title, InspectorSegmented *control) {
  auto *row = new QWidget;
  auto *column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(7);
  column->addWidget(new InspectorGroupLabel(title));
  column->addWidget(control);
  return row;
}

}  // namespace

RecordingExportOptionsPopover::RecordingExportOptionsPopover(
    VideoCompressionSettings initialSettings, std::function<void(const VideoCompressionSettings &)> onConfirm,
    std::function<void()> dismiss, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_settings(std::move(initialSettings)), m_onConfirm(std::move(onConfirm)),
      m_dismiss(std::move(dismiss)), m_defaults(defaults) {
  setObjectName(QStringLiteral("RecordingExportOptionsPopover"));
  auto *content = new QWidget;
  auto *rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);

  const auto segmented = [this](QList<QVariant> options, std::function<bool(int)> selected, std::function<void(int)> choose,
                                std::function<QString(int)> label) {
    auto *control = new InspectorSegmented(
        std::move(options), [selected](const QVariant &option) { return selected(option.toInt()); },
        [choose](const QVariant &option) { choose(option.toInt()); },
        [label](const QVariant &option) { return label(option.toInt()); }, 26, true);
    m_segmented << control;
    return control;
  };

  using Q = VideoCompressionQuality;
  rows->addWidget(segmentedRow(
      tr("Quality"), segmented(exportOptions({Q::high, Q::medium, Q::low}),
                               [this](int value) { return m_settings.quality == Q(value); },
                               [this](int value) { m_settings.quality = Q(value); },
                               [](int value) { return videoCompressionQualityTitle(Q(value)); })));
  using C = VideoCompressionCodec;
  rows->addWidget(segmentedRow(tr("Codec"), segmented(exportOptions({C::h264, C::hevc}),
                                                      [this](int value) { return m_settings.codec == C(value); },
                                                      [this](int value) { m_settings.codec = C(value); },
                                                      [](int value) { return enumName(C(value)); })));
  using R = VideoCompressionResolution;
  rows->addWidget(segmentedRow(
      tr("Resolution"), segmented(exportOptions({R::original, R::p1080, R::p720, R::p480}),
                                  [this](int value) { return m_settings.resolution == R(value); },
                                  [this](int value) { m_settings.resolution = R(value); },
                                  [](int value) { return videoCompressionResolutionTitle(R(value)); })));
  using F = VideoExportFrameRate;
  rows->addWidget(segmentedRow(
      tr("Frame rate"), segmented(exportOptions({F::fps30, F::fps60}),
                                  [this](int value) { return m_settings.resolvedFrameRate() == F(value); },
                                  [this](int value) { m_settings.frameRate = F(value); },
                                  [](int value) { return enumName(F(value)); })));

  m_motionBlur = new InspectorToggleRow(tr("Motion blur"), m_settings.resolvedMotionBlur());
  m_motionBlur->setToolTip(tr("Soften motion during zooms and pans. Turn off for faster exports with sharper motion."));
  connect(m_motionBlur->toggle(), &InspectorToggle::flipped, this, [this](bool on) { m_settings.motionBlurEnabled = on; });
  rows->addWidget(m_motionBlur);

  m_hint = new InspectorHint(formatHint(m_settings));
  using V = VideoExportContainer;
  rows->addWidget(segmentedRow(tr("Format"), segmented(exportOptions({V::mov, V::mp4}),
                                                       [this](int value) { return m_settings.resolvedContainer() == V(value); },
                                                       [this](int value) {
                                                         m_settings.container = V(value);
                                                         m_hint->setText(formatHint(m_settings));
                                                       },
                                                       [](int value) { return videoExportContainerRawValue(V(value)); })));
  rows->addWidget(m_hint);

  m_includeAudio = new InspectorToggleRow(tr("Include audio"), !m_settings.removeAudio);
  connect(m_includeAudio->toggle(), &InspectorToggle::flipped, this, [this](bool on) { m_settings.removeAudio = !on; });
  rows->addSpacing(2);
  rows->addWidget(m_includeAudio);

  m_popover = new InspectorPopover(tr("Export Options"), std::nullopt, tr("Export"), false, 280, [this] { cancel(); },
                                   [this] { confirm(); }, content);
  auto *frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(m_popover);
}

QString RecordingExportOptionsPopover::formatHint(const VideoCompressionSettings &settings) {
  return settings.resolvedContainer() == VideoExportContainer::mp4
             ? tr("Plays on more platforms, including Windows, browsers, and Slack.")
             : tr("Native QuickTime format for Apple apps.");
}

QString RecordingExportOptionsPopover::hintText() const { return m_hint->text(); }

void RecordingExportOptionsPopover::confirm() {
  // Every confirmed export becomes the default of projects without settings of their own.
  RecordingExportPreferences::setLastSettings(m_defaults, m_settings);
  const VideoCompressionSettings chosen = m_settings;
  if (m_dismiss) m_dismiss();
  if (m_onConfirm) m_onConfirm(chosen);
}

void RecordingExportOptionsPopover::cancel() {
  if (m_dismiss) m_dismiss();
}
