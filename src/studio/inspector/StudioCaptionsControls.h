#pragma once

#include "studio/transcription/SubtitleTimeline.h"

#include <QScrollArea>
#include <QWidget>

#include <optional>

class EditorSection;
class QPlainTextEdit;
class RecordingStudioModel;
class StudioInspector;
class StudioSubtitleTimestamp;

// The captions of the inspector: the Captions feature section and the body of
// the captions page (transcription, the subtitle style and list, the "Edit
// Video" tab of cutting by transcript).
namespace StudioCaptionsControls {
// The "Captions" section, shown while the recording may have captions; made
// a child of `column`, whose layout then takes it.
[[nodiscard]] EditorSection *section(RecordingStudioModel &model, StudioInspector &inspector, QWidget *column);
// The content of the captions page's body.
[[nodiscard]] QWidget *pageContent(RecordingStudioModel &model, StudioInspector &inspector);
// Where a subtitle plays in the edited video: its start, else its middle; none when both are cut.
[[nodiscard]] std::optional<double> editorTime(const RecordingStudioModel &model, const RecordingSubtitleCue &cue);
}  // namespace StudioCaptionsControls

// One line of the subtitle list: its time, which jumps there, and its words,
// which correct the line as they are typed.
class StudioSubtitleRow final : public QWidget {
  Q_OBJECT
public:
  StudioSubtitleRow(RecordingStudioModel &model, RecordingSubtitleCue cue, QWidget *parent = nullptr);

  [[nodiscard]] const RecordingSubtitleCue &cue() const { return m_cue; }
  // The line changed in the model (another text, the clips moved its time).
  void setCue(const RecordingSubtitleCue &cue);
  void setActive(bool active);
  [[nodiscard]] bool isActive() const { return m_active; }
  [[nodiscard]] std::optional<double> editorTime() const;
  [[nodiscard]] QString timestamp() const;
  [[nodiscard]] QWidget *timestampButton() const;
  [[nodiscard]] QPlainTextEdit *textField() const { return m_field; }
  void refreshTime();

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void fitFieldHeight();

  RecordingStudioModel &m_model;
  RecordingSubtitleCue m_cue;
  bool m_active = false;
  StudioSubtitleTimestamp *m_timestamp;
  QPlainTextEdit *m_field;
};

// The scrolling list of every subtitle line, following the spoken line while playing.
class StudioSubtitleList final : public QScrollArea {
  Q_OBJECT
public:
  explicit StudioSubtitleList(RecordingStudioModel &model, QWidget *parent = nullptr);
  [[nodiscard]] QList<StudioSubtitleRow *> rows() const { return m_rows; }
  [[nodiscard]] QSize sizeHint() const override;

private:
  void rebuild();
  void syncRows();
  void followActive();

  RecordingStudioModel &m_model;
  QList<StudioSubtitleRow *> m_rows;
  std::optional<QUuid> m_activeID;
};
