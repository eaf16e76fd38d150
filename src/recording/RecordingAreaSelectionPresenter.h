#pragma once

#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

class RecordingAreaSelectionPresenter;

// The selection window as the presenter sees it; the interface implements it. GUI thread.
class RecordingAreaSelectionView {
public:
  virtual ~RecordingAreaSelectionView() = default;

  // Shows the selection on a display, telling `presenter` what was chosen;
  // false when there is no screen for it.
  virtual bool show(quint32 displayID, RecordingAreaSelectionPresenter &presenter) = 0;
  // Closes the selection; nothing when none is open.
  virtual void hide() = 0;
};

// The drag-to-select step of an area recording. The presenter keeps the one
// open selection; the view shows it.
class RecordingAreaSelectionPresenter final : public QObject {
  Q_OBJECT
public:
  using Completion = std::function<void(std::optional<QRectF>)>;

  // `view` outlives the presenter.
  explicit RecordingAreaSelectionPresenter(RecordingAreaSelectionView &view, QObject *parent = nullptr);
  // An open selection goes with the presenter.
  ~RecordingAreaSelectionPresenter() override;

  // Calls `completion` once with the chosen rectangle in root pixels, or
  // nothing when cancelled, when no screen can show the selection, or when a
  // newer selection replaces this one.
  void selectArea(quint32 displayID, Completion completion);
  // From the view: the chosen rectangle, or nothing.
  void finish(std::optional<QRectF> rect);
  [[nodiscard]] bool isSelecting() const { return bool(m_completion); }

private:
  RecordingAreaSelectionView &m_view;
  Completion m_completion;
};
