#include "StudioInspectorSummaries.h"

#include "studio/inspector/StudioCameraLayoutPicker.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/InspectorValueFormat.h"

#include <QCoreApplication>

#include <cmath>

namespace StudioInspectorSummaries {

namespace {

QString summaryText(const char *text) { return QCoreApplication::translate("StudioInspector", text); }

}  // namespace

QString separator() { return QStringLiteral(" \u00b7 "); }

double shownNumber(double value) { return std::isfinite(value) ? value : 0; }

QString cameraSummary(const RecordingStudioModel &model) {
  const RecordingCameraLayout &layout = model.style().camera.layout;
  switch (layout.kind) {
  case RecordingCameraLayout::Kind::pictureInPicture:
    return layout.title() + separator() + StudioCameraLayoutTitles::corner(layout.corner);
  case RecordingCameraLayout::Kind::cutout:
    return layout.title() + separator() + StudioCameraLayoutTitles::placement(layout.placement);
  default: return layout.title();
  }
}

QString zoomSummary(int zoomCount) {
  if (zoomCount == 0) return summaryText("None yet");
  if (zoomCount == 1) return summaryText("1 zoom");
  return summaryText("%1 zooms").arg(zoomCount);
}

QString cursorSummary(double cursorScale, bool showsClicks) {
  InspectorValueFormat format;
  format.fractionDigits = 1;
  const QString scale = format.formattedNumber(shownNumber(cursorScale)) + QStringLiteral("\u00d7");
  return showsClicks ? scale + separator() + summaryText("Clicks") : scale;
}

QString placementSummary(RecordingKeystrokePlacement placement) {
  using P = RecordingKeystrokePlacement;
  const bool top = placement == P::topLeft || placement == P::topCenter || placement == P::topRight;
  return (top ? summaryText("Top ") : summaryText("Bottom ")) + keystrokePlacementTitle(placement).toLower();
}

QString clipSummary(const RecordingClipTimeline &timeline, const RecordingClipSegment &clip) {
  const QString speed = RecordingClipSegment::speedTitle(shownNumber(clip.speed));
  if (timeline.segments.size() < 2) return speed;
  for (std::size_t i = 0; i < timeline.segments.size(); ++i)
    if (timeline.segments[i].id == clip.id)
      return summaryText("%1 of %2").arg(i + 1).arg(timeline.segments.size()) + separator() + speed;
  return speed;
}

QString lineCount(int lines) { return lines == 1 ? summaryText("1 Line") : summaryText("%1 Lines").arg(lines); }

QString captionsSummary(const RecordingStudioModel &model) {
  switch (model.transcriptionState().kind) {
  case RecordingTranscriptionState::Kind::transcribing: return summaryText("Transcribing\u2026");
  case RecordingTranscriptionState::Kind::failed: return summaryText("Failed");
  case RecordingTranscriptionState::Kind::idle: break;
  }
  if (model.subtitleTimeline().cues().empty()) return summaryText("Transcribe");
  return lineCount(int(model.subtitleCues().size()));
}

std::optional<QString> audioSummary(const RecordingStudioModel &model) {
  if (model.replacementAudio()) return model.replacementAudio()->displayName;
  if (!model.hasRecordedAudio()) return std::nullopt;
  InspectorValueFormat format;
  format.multiplier = 100;
  format.suffix = QStringLiteral("%");
  return format.displayText(shownNumber(model.audioVolume()));
}

std::optional<RecordingClipSegment> shownClip(const RecordingStudioModel &model) {
  if (auto selected = model.selectedClip()) return selected;
  const RecordingClipTimeline &timeline = model.clipTimeline();
  if (const auto location = timeline.location(model.currentTime())) {
    for (const RecordingClipSegment &segment : timeline.segments)
      if (segment.id == location->segmentID) return segment;
    return std::nullopt;
  }
  if (timeline.segments.empty()) return std::nullopt;
  return timeline.segments.front();
}

bool hasCaptionsToggle(const RecordingStudioModel &model) {
  return !model.subtitleTimeline().cues().empty() &&
         model.transcriptionState().kind == RecordingTranscriptionState::Kind::idle;
}

QString clockText(double seconds) {
  const double whole = std::max(0.0, std::round(shownNumber(seconds)));
  const long long total = (long long)whole;
  return QString::asprintf("%lld:%02lld", total / 60, total % 60);
}

QString zoomTargetPositionText(double x, double y) {
  return QStringLiteral("%1, %2")
      .arg(qlonglong(std::round(shownNumber(x) * 100)))
      .arg(qlonglong(std::round(shownNumber(y) * 100)));
}

QString driftWarning(double drift) {
  const double amount = std::abs(drift);
  const QString text = amount < 60 ? QString::asprintf("%.1fs", amount) : clockText(amount);
  return drift > 0 ? summaryText("Runs %1 longer than the cut - the tail is dropped").arg(text)
                   : summaryText("Runs %1 shorter than the cut - the end plays silent").arg(text);
}

}  // namespace StudioInspectorSummaries
