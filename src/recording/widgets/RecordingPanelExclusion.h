#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>

class PreviewWindowCaptureExclusion;
class QWidget;
class ScreenRecordingManager;

// Keeps the application's floating panels out of its screen recordings. X11
// cannot leave one client's windows out of another's grab, so while a
// recording is under way (from its start until it is idle again) every panel
// left out of captures (a tool window: mascot, balloons, notices, shelf,
// Quick Look, pins, the camera bubble, the teleprompter) that stands over the
// recorded area is kept off the screen, and so is one that shows or moves
// there meanwhile; when the recording ends they come back. The panels' own
// logic is left alone (to it they stay shown), so a panel that closes
// meanwhile does not come back. The recording bar places itself outside the
// recorded area and the area's outline lies around it; dialogs and the full
// windows the user opened (library, editors, settings) are recorded as they are.
// GUI thread only.
class RecordingPanelExclusion final : public QObject {
  Q_OBJECT
public:
  RecordingPanelExclusion(ScreenRecordingManager &manager, PreviewWindowCaptureExclusion &exclusion,
                          QObject *parent = nullptr);
  ~RecordingPanelExclusion() override;

  // Whether the panel is being kept off the screen now.
  [[nodiscard]] bool isHolding(const QWidget *panel) const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void follow();
  void begin(const QRectF &area);
  void end();
  [[nodiscard]] bool isPanelToHold(const QWidget *window) const;
  [[nodiscard]] bool standsOverArea(const QWidget *window) const;
  // Takes a shown panel off the screen; `shown`: its window is on the screen now.
  void hold(QWidget *panel, bool shown);

  ScreenRecordingManager &m_manager;
  PreviewWindowCaptureExclusion &m_exclusion;
  // What the recording under way shows, in root pixels.
  std::optional<QRectF> m_area;
  QList<QPointer<QWidget>> m_held;
  // Set while this object hides and shows panels itself.
  bool m_changing = false;
};
