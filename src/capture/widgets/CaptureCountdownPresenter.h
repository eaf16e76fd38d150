#pragma once

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class InputMonitor;
class QTimer;
class QWidget;

// The state of one countdown run, shared by the counting and the card.
class CaptureCountdownModel final : public QObject {
  Q_OBJECT
public:
  CaptureCountdownModel(int seconds, QObject *parent = nullptr);
  [[nodiscard]] int remaining() const { return m_remaining; }
  // The larger of the run's seconds and 1: the denominator of the ring.
  [[nodiscard]] int total() const { return m_total; }
  void setRemaining(int remaining);

Q_SIGNALS:
  void remainingChanged(int remaining);

private:
  int m_remaining;
  int m_total;
};

// A floating countdown card before a delayed capture or recording, with one
// answer for its caller: go ahead (true) or the capture is off (false).
// GUI thread only.
class CaptureCountdownPresenter final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
public:
  using Completion = std::function<void(bool proceed)>;
  // Makes the card for a run; `onCancel` ends the run as Escape does.
  using CardFactory = std::function<QWidget *(CaptureCountdownModel *model, std::function<void()> onCancel)>;

  explicit CaptureCountdownPresenter(QObject *parent = nullptr);
  ~CaptureCountdownPresenter() override;

  // Seconds of 0 or less answer true at once. A request while a countdown runs
  // answers false at once and leaves the running one alone. Otherwise the card
  // counts down on the display (none: the main screen) and the answer follows
  // 0.08 s after it has left the screen, or false when the run was cancelled.
  void runIfNeeded(int seconds, std::optional<quint32> displayID, Completion done);
  // Ends any run at once (its caller gets false); harmless when idle.
  void cancel();

  [[nodiscard]] bool isRunning() const { return m_isRunning; }
  [[nodiscard]] QWidget *panel() const { return m_panel; }

  // Milliseconds per step and of the final pause; tests shorten them.
  int secondMs = 1000;
  int settleMs = 80;
  CardFactory makeCard;
  // Screen rectangle of a display identifier (none: unknown); the main screen stands in.
  std::function<std::optional<QRect>(std::optional<quint32>)> displayFrame;

Q_SIGNALS:
  void isRunningChanged(bool running);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setRunning(bool running);
  void tick();
  void present(std::optional<quint32> displayID);
  void closePanel();

  bool m_isRunning = false;
  std::optional<QUuid> m_runID;
  Completion m_done;
  CaptureCountdownModel *m_model = nullptr;
  QTimer *m_timer = nullptr;
  QWidget *m_panel = nullptr;
  InputMonitor *m_globalEscape = nullptr;
};
