#pragma once

#include "studio/document/RecordingStudioStyle.h"

#include <QObject>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <optional>

class UserDefaults;

// The part of a Studio window's editor state that the look views read and
// write: the recording's style, the saved style last applied to it, and the
// facts about the recording they draw from. The editor owns one and follows
// styleChanged() to rebuild what depends on the look. Main thread only.
class RecordingStudioLookModel final : public QObject {
  Q_OBJECT
public:
  // The last background chosen is remembered in `defaults`, which outlives the model.
  explicit RecordingStudioLookModel(UserDefaults &defaults, QObject *parent = nullptr);

  [[nodiscard]] const RecordingStudioStyle &style() const { return m_style; }
  // Once the recording is loaded, a new background is remembered for the next
  // recording. Makes no undo step. styleAssigned() follows every call, also
  // with an equal style; styleChanged() only a change.
  // A wallpaper is referenced where it lies, never copied.
  void setStyle(const RecordingStudioStyle &style);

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
  UserDefaults &m_defaults;
  RecordingStudioStyle m_style;
  std::optional<QUuid> m_appliedStylePresetID;
  QSizeF m_basePreviewCanvasSize;
  bool m_hasCameraVideo = false;
  QUrl m_screenURL;
  QSizeF m_sourceVideoSize;
  bool m_isLoaded = false;
};
