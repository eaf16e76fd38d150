#pragma once

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class RecordingStudioModel;

// A sub-page the inspector can open over its look page.
enum class StudioInspectorPage { captions };

// The tab of the captions page: the lines and their style, or cutting the video by its words.
enum class StudioTranscriptTab { captions, edit };

// What the inspector column shows: the look page, an open sub-page, or the
// page of the one selected timeline item (only its id: the page reads the
// item from the model).
struct StudioInspectorContent {
  enum class Kind { look, page, zoom, layout, text, redaction, image, audio };
  Kind kind = Kind::look;
  QUuid id;
  StudioInspectorPage page = StudioInspectorPage::captions;

  // The first selection in the order zoom, layout, text, pixelate box, image,
  // audio clip; else the open page while it is available; else the look.
  [[nodiscard]] static StudioInspectorContent choose(const RecordingStudioModel &model,
                                                     std::optional<StudioInspectorPage> page);
  // The captions page may open: the recording has a microphone track or subtitles.
  [[nodiscard]] static bool hasCaptions(const RecordingStudioModel &model);

  bool operator==(const StudioInspectorContent &other) const {
    return kind == other.kind && id == other.id && (kind != Kind::page || page == other.page);
  }
};

// The setting of the folded inspector sections: names joined by commas,
// sorted, global to the application.
namespace StudioFoldedSections {
inline constexpr char kKey[] = "StudioInspectorFoldedSections";
// Empty pieces are dropped and repeats collapse; names are compared exactly.
[[nodiscard]] QSet<QString> decode(const QString &stored);
[[nodiscard]] QString encode(const QSet<QString> &names);
// The stored value after a section was expanded or folded.
[[nodiscard]] QString setExpanded(const QString &stored, const QString &name, bool expanded);
}  // namespace StudioFoldedSections
