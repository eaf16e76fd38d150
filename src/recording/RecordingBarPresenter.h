#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <optional>

class CameraRecordingManager;
class RecordingBarPanel;
class RecordingDesktop;
class RecordingSourceCatalog;
class RecordingStartCountdown;
class RecordingTargeting;
class ScreenRecordingManager;
class UserDefaults;

// The floating recording bar: the picker before a recording, the session row
// while one runs. The presenter holds the mode; the window and its neighbours
// come through the constructor.
class RecordingBarPresenter final : public QObject {
  Q_OBJECT
public:
  enum class Mode { picker, recording };

  // The bar steers the recording of `recorder`, lists the sources of `catalog`,
  // warms the preview of `camera`, shows the picker on the desktop's front
  // display and ends the start countdown and the pointing at a source when it
  // goes; `panel` is its window. Every one outlives the presenter.
  RecordingBarPresenter(ScreenRecordingManager &recorder, RecordingSourceCatalog &catalog, CameraRecordingManager &camera,
                        RecordingDesktop &desktop, RecordingStartCountdown &countdown, RecordingTargeting &targeting,
                        RecordingBarPanel &panel, const UserDefaults &defaults, QObject *parent = nullptr);

  [[nodiscard]] Mode mode() const { return m_mode; }
  [[nodiscard]] bool isTeleprompterOpen() const { return m_isTeleprompterOpen; }
  [[nodiscard]] bool isVisible() const;

  // The recording hot key: hides a visible picker, else shows the picker;
  // while a recording exists it shows that recording's row instead, or, when
  // the bar has given way to the recording, stops it.
  void toggle();
  void showPicker();
  // The bar in recording mode on a display, and hidden again. The bar stands
  // outside what is recorded; where no screen leaves room (a whole display
  // recorded), it gives way and the tray icon and the hot key stop the recording.
  void showRecording(std::optional<quint32> displayID);
  [[nodiscard]] bool hasGivenWay() const { return m_hasGivenWay; }
  void hide();
  void toggleTeleprompter();
  void closeTeleprompter();
  // Esc on the bar: one step back per press.
  void cancelOperation();

  // Whether a point of the panel (top-left origin) lies on the bar or on its banner.
  [[nodiscard]] bool containsPanelPoint(QPointF point) const;
  void setBarFrameInPanel(const QRectF &frame);
  void setVisibilityBannerFrameInPanel(const QRectF &frame);
  [[nodiscard]] QRectF barFrameInPanel() const { return m_barFrameInPanel; }

Q_SIGNALS:
  // `animated`: the change happens in place, with the mode-change animation.
  void modeChanged(bool animated);
  void teleprompterOpenChanged(bool animated);
  void barFrameInPanelChanged();

private:
  void setMode(Mode mode, bool animated);
  void setTeleprompterOpen(bool open, bool animated);
  void warmCameraPreviewIfEnabled(std::optional<quint32> displayID);

  ScreenRecordingManager &m_recorder;
  RecordingSourceCatalog &m_catalog;
  CameraRecordingManager &m_camera;
  RecordingDesktop &m_desktop;
  RecordingStartCountdown &m_countdown;
  RecordingTargeting &m_targeting;
  RecordingBarPanel &m_panel;
  const UserDefaults &m_defaults;
  Mode m_mode = Mode::picker;
  bool m_isTeleprompterOpen = false;
  bool m_hasGivenWay = false;
  QRectF m_barFrameInPanel;
  QRectF m_visibilityBannerFrameInPanel;
};
