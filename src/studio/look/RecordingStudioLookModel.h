#pragma once

#include "studio/look/RecordingStudioStyle.h"

#include <QHash>
#include <QObject>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <optional>

// The part of a Studio window's editor state that the look views read and
// write: the recording's style, the saved style last applied to it, and the
// facts about the recording they draw from. The editor owns one and follows
// styleChanged() to rebuild what depends on the look. Main thread only.
class RecordingStudioLookModel final : public QObject {
  Q_OBJECT
public:
  explicit RecordingStudioLookModel(QObject *parent = nullptr);

  [[nodiscard]] const RecordingStudioStyle &style() const { return m_style; }
  // Once the recording is loaded, a new background is remembered for the next
  // recording. Makes no undo step. styleAssigned() follows every call, also
  // with an equal style; styleChanged() only a change.
  // A wallpaper from outside the wallpaper folder is copied into it first and
  // the style refers to the copy; the next recording remembers the original.
  void setStyle(const RecordingStudioStyle &style);

  // Where the recording keeps its own wallpapers (the project's media folder),
  // so that a moved project still finds them; empty keeps wallpapers where they lie.
  void setWallpaperFolder(const QString &folder) { m_wallpaperFolder = folder; }
  // The style with its wallpaper in the wallpaper folder; unchanged when the
  // file cannot be copied (it then keeps rendering from where it lies).
  [[nodiscard]] RecordingStudioStyle keepingWallpaper(const RecordingStudioStyle &style);
  // The style as the user picked it: a wallpaper copied here names the picked
  // file again while that file exists. What saved styles store and compare.
  [[nodiscard]] RecordingStudioStyle pickedStyle() const;

  [[nodiscard]] std::optional<QUuid> appliedStylePresetID() const { return m_appliedStylePresetID; }
  void setAppliedStylePresetID(const std::optional<QUuid> &id);

  // The canvas of the chosen export aspect, or of the original aspect.
  [[nodiscard]] QSizeF basePreviewCanvasSize() const { return m_basePreviewCanvasSize; }
  void setBasePreviewCanvasSize(QSizeF size);

  [[nodiscard]] bool hasCameraVideo() const { return m_hasCameraVideo; }
  [[nodiscard]] QUrl screenURL() const { return m_screenURL; }
  // Width over height of the screen video; 1 when its height is not positive.
  [[nodiscard]] double sourceVideoAspect() const;
  // The recording the views stand for.
  void setRecording(const QUrl &screenURL, QSizeF sourceVideoSize, bool hasCameraVideo);

  void setLoaded(bool loaded) { m_isLoaded = loaded; }

Q_SIGNALS:
  void styleChanged(const RecordingStudioStyle &previous);
  void styleAssigned(const RecordingStudioStyle &previous);
  void appliedStylePresetIDChanged();
  void basePreviewCanvasSizeChanged();
  void recordingChanged();

private:
  RecordingStudioStyle m_style;
  std::optional<QUuid> m_appliedStylePresetID;
  QSizeF m_basePreviewCanvasSize;
  bool m_hasCameraVideo = false;
  QUrl m_screenURL;
  QSizeF m_sourceVideoSize;
  bool m_isLoaded = false;
  QString m_wallpaperFolder;
  // Picked file → its copy, so picking it again copies it once.
  QHash<QString, QString> m_wallpaperCopies;
};
