#pragma once

#include <QSizeF>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QScrollArea;
class RecordingStudioModel;
class StudioTranscriptWordFlow;
class InspectorActionButton;

// Tokens laid out in lines: each at its own size, wrapping when the next one
// would pass the right edge (never before the first of a line).
namespace TranscriptFlowLayout {
struct Placement {
  std::vector<QRectF> frames;
  QSizeF size;
};
// `width` 0 or less stands for no proposed width: 240 points.
[[nodiscard]] Placement place(const std::vector<QSizeF> &sizes, double width, double spacingX, double spacingY);
}  // namespace TranscriptFlowLayout

// How many fillers and long pauses a press would still cut from the current edit.
namespace StudioTranscriptCounts {
[[nodiscard]] int fillerCount(const RecordingStudioModel &model);
[[nodiscard]] int pauseCount(const RecordingStudioModel &model);
}  // namespace StudioTranscriptCounts

// The words of the transcript as clickable tokens, with the selection of a
// passage and the row that cuts it. Delete cuts, Escape clears the selection.
class StudioTranscriptEditPanel final : public QWidget {
  Q_OBJECT
public:
  using Selection = std::pair<int, int>;  // first and last word index, first <= last

  explicit StudioTranscriptEditPanel(RecordingStudioModel &model, QWidget *parent = nullptr);

  [[nodiscard]] std::optional<Selection> selection() const { return m_selection; }
  // A click on word `index`: Shift grows the selection towards it, anything else selects it and jumps there.
  void handleTap(int index, Qt::KeyboardModifiers modifiers);
  void cutSelection();
  void clearSelection();
  [[nodiscard]] StudioTranscriptWordFlow *flow() const { return m_flow; }
  [[nodiscard]] InspectorActionButton *cutButton() const { return m_cut; }
  [[nodiscard]] QWidget *cutRow() const { return m_cutRow; }

protected:
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void setSelection(std::optional<Selection> selection);
  void followActiveWord();

  RecordingStudioModel &m_model;
  std::optional<Selection> m_selection;
  QScrollArea *m_scroll;
  StudioTranscriptWordFlow *m_flow;
  QWidget *m_cutRow;
  InspectorActionButton *m_cut;
};

// The "Edit Video" tab: the panel, the filler and pause shortcuts and a hint.
class StudioTranscriptEditControls final : public QWidget {
  Q_OBJECT
public:
  explicit StudioTranscriptEditControls(RecordingStudioModel &model, QWidget *parent = nullptr);
  [[nodiscard]] StudioTranscriptEditPanel *panel() const { return m_panel; }

private:
  StudioTranscriptEditPanel *m_panel = nullptr;
};

// The flow of word tokens, drawn in one widget.
class StudioTranscriptWordFlow final : public QWidget {
  Q_OBJECT
public:
  StudioTranscriptWordFlow(RecordingStudioModel &model, StudioTranscriptEditPanel &panel, QWidget *parent = nullptr);

  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize sizeHint() const override;
  // Where word `index` is drawn, in this widget.
  [[nodiscard]] QRectF wordFrame(int index) const;

Q_SIGNALS:
  // The height the words take at the current width.
  void heightNeeded(int height);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  [[nodiscard]] std::vector<QSizeF> tokenSizes() const;
  [[nodiscard]] TranscriptFlowLayout::Placement placement(int width) const;

  RecordingStudioModel &m_model;
  StudioTranscriptEditPanel &m_panel;
};
