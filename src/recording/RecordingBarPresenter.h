#pragma once

#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

// The floating recording bar and its area picking. Until the bar lands these
// entry points only say that recording is not available yet.
class RecordingBarPresenter final : public QObject {
  Q_OBJECT
public:
  static RecordingBarPresenter &shared();
  void toggle();
  void showPicker();
  // The bar in recording mode on a display, and hidden again.
  void showRecording(std::optional<quint32> displayID);
  void hide();
};

// The drag-to-select step of an area recording. The selection window is
// installed by the interface; the presenter keeps the one open selection.
class RecordingAreaSelectionPresenter final : public QObject {
  Q_OBJECT
public:
  using Completion = std::function<void(std::optional<QRectF>)>;
  struct View {
    // Shows the selection on a display; false when there is no screen for it.
    std::function<bool(quint32 displayID)> show;
    std::function<void()> hide;
  };

  static RecordingAreaSelectionPresenter &shared();
  View view;

  // Calls `completion` once with the chosen rectangle in root pixels, or
  // nothing when cancelled, when no screen can show the selection, or when a
  // newer selection replaces this one.
  void selectArea(quint32 displayID, Completion completion);
  // From the view: the chosen rectangle, or nothing.
  void finish(std::optional<QRectF> rect);
  [[nodiscard]] bool isSelecting() const { return bool(m_completion); }

private:
  Completion m_completion;
};
