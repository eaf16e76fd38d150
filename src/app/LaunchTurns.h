#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>

// The launch's work after the bus name is up, one step per turn of the event
// loop: a call on the bus or input that arrives meanwhile is handled before
// the next step, never behind the whole launch. Steps run in the order added;
// one added while the steps run goes last. GUI thread.
class LaunchTurns final : public QObject {
  Q_OBJECT
public:
  explicit LaunchTurns(QObject *parent = nullptr);

  // Runs `step` on a later turn, after the steps added before it.
  void then(std::function<void()> step);
  // The steps not yet run.
  [[nodiscard]] int pending() const { return int(m_steps.size()); }
  // Holds the steps back until the token, and every other one, is gone: a
  // capture asked for at start is taken before the launch shows its windows,
  // which would otherwise land in the picture.
  [[nodiscard]] std::shared_ptr<void> hold();
  [[nodiscard]] bool isHeld() const { return m_holds > 0; }

Q_SIGNALS:
  // The last step added so far has run.
  void finished();

private:
  void post();
  void runNext();

  std::deque<std::function<void()>> m_steps;
  bool m_posted = false;
  int m_holds = 0;
};
