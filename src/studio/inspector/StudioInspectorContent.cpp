#include "StudioInspectorContent.h"

#include "studio/model/RecordingStudioModel.h"

#include <QStringList>

#include <algorithm>

StudioInspectorContent StudioInspectorContent::choose(const RecordingStudioModel &model,
                                                      std::optional<StudioInspectorPage> openPage) {
  using enum Kind;
  if (const auto cue = model.selectedCue()) return {zoom, cue->id};
  if (const auto cue = model.selectedLayoutCue()) return {layout, cue->id};
  if (const auto text = model.selectedText()) return {Kind::text, text->id};
  if (const auto box = model.selectedRedaction()) return {redaction, box->id};
  if (const auto picture = model.selectedImage()) return {image, picture->id};
  if (const auto clip = model.selectedAudioClip()) return {audio, clip->id};
  if (openPage == StudioInspectorPage::captions && hasCaptions(model)) return {Kind::page, {}, *openPage};
  return {};
}

bool StudioInspectorContent::hasCaptions(const RecordingStudioModel &model) {
  return (model.manifest() && model.manifest()->includesMicrophone) || !model.subtitleTimeline().cues().empty();
}

QSet<QString> StudioFoldedSections::decode(const QString &stored) {
  const QStringList pieces = stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
  return {pieces.begin(), pieces.end()};
}

QString StudioFoldedSections::encode(const QSet<QString> &names) {
  QStringList sorted(names.begin(), names.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted.join(QLatin1Char(','));
}

QString StudioFoldedSections::setExpanded(const QString &stored, const QString &name, bool expanded) {
  QSet<QString> names = decode(stored);
  if (expanded)
    names.remove(name);
  else
    names.insert(name);
  return encode(names);
}
