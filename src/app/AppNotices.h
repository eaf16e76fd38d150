#pragma once

#include "capture/NoticeSink.h"
#include "capture/Notices.h"

#include <QList>

// The application's notices on their way to the mascot. A notice that comes
// before the mascot is there to say it (a capture's "Captured." asked for
// over the bus at launch) waits for it; once the mascot has gone, notices
// reach the log only. GUI thread.
class AppNotices final : public NoticeSink {
public:
  AppNotices() = default;
  AppNotices(const AppNotices &) = delete;
  AppNotices &operator=(const AppNotices &) = delete;

  void show(const Notice &notice) override;
  // Tells `presenter` the notices held so far, in order, and every later one.
  // `presenter` stays until endPresenting().
  void present(NoticeSink &presenter);
  // The presenter goes; later notices reach the log only.
  void endPresenting();

private:
  NoticeSink *m_presenter = nullptr;
  bool m_ended = false;
  QList<Notice> m_held;
};
