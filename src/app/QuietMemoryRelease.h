#pragma once

#include <QObject>

class FreedMemory;
class QTimer;

// Gives freed memory back once the application has gone quiet after a burst
// of work that leaves much of it: the launch's last step, or a window that
// hid (the mascot's balloon after its introduction, the library, an editor).
// Each such moment (re)starts one quiet period; the memory goes back when it
// ends, once however many moments came during it. Nothing runs while nothing
// happens. GUI thread only.
class QuietMemoryRelease final : public QObject {
  Q_OBJECT
public:
  // About the time the mascot takes to settle after its balloon goes (the
  // pet docks back) and a window's last paints after it closed.
  static constexpr int kQuietMs = 3000;

  explicit QuietMemoryRelease(FreedMemory &memory, int quietMs = kQuietMs, QObject *parent = nullptr);

  // From now on, a window of the application that hides starts the quiet period.
  void watchWindows();
  // Starts the quiet period again from now.
  void releaseWhenQuiet();
  [[nodiscard]] bool isPending() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  FreedMemory &m_memory;
  QTimer *m_quiet;
  bool m_watching = false;
};
