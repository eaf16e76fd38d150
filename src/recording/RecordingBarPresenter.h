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

class RecordingAreaSelectionPresenter final : public QObject {
  Q_OBJECT
public:
  static RecordingAreaSelectionPresenter &shared();
  // Calls `completion` once with the chosen rectangle, or nothing when cancelled.
  void selectArea(quint32 displayID, std::function<void(std::optional<QRectF>)> completion);
};
