#pragma once

// Stand-ins for what the updates reach outside themselves: a clock moved by
// hand, a window that records what it was asked, and an application whose
// holds and quit answers the test sets.
#include "updates/UpdateApplication.h"
#include "updates/UpdateClock.h"
#include "updates/UpdateWindow.h"

#include <QList>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <optional>
#include <map>
#include <memory>

namespace updatestest {

class ManualClock final : public UpdateClock {
public:
  [[nodiscard]] double now() const override { return m_now; }

  std::unique_ptr<Timer> start(double seconds, bool repeats, std::function<void()> action) override {
    auto entry = std::make_shared<Entry>(Entry{m_now + seconds, seconds, repeats, std::move(action), true});
    m_entries.push_back(entry);
    return std::make_unique<Handle>(entry);
  }

  // Moves time on, running every timer that falls due on the way, in order.
  void advance(double seconds) {
    const double end = m_now + seconds;
    while (true) {
      std::shared_ptr<Entry> next;
      for (const auto &entry : m_entries)
        if (entry->alive && entry->due <= end + 1e-9 && (!next || entry->due < next->due)) next = entry;
      if (!next) break;
      m_now = std::max(m_now, next->due);
      if (next->repeats)
        next->due += next->interval;
      else
        next->alive = false;
      const auto action = next->action;
      action();
    }
    m_now = end;
    std::erase_if(m_entries, [](const auto &entry) { return !entry->alive; });
  }

  [[nodiscard]] int runningTimers() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto &entry) { return entry->alive; }));
  }

  void setNow(double now) { m_now = now; }

private:
  struct Entry {
    double due;
    double interval;
    bool repeats;
    std::function<void()> action;
    bool alive;
  };
  class Handle final : public Timer {
  public:
    explicit Handle(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    ~Handle() override { m_entry->alive = false; }

  private:
    std::shared_ptr<Entry> m_entry;
  };

  double m_now = 1000;
  std::vector<std::shared_ptr<Entry>> m_entries;
};

// Records presentations and closes; a user close runs the installed callback.
class FakeWindow final : public UpdateWindow {
public:
  struct Record {
    int presentedActive = 0;
    int presentedQuietly = 0;
    int closed = 0;
    bool open = false;
    // The window's close button: what the driver installed.
    std::function<void()> userClose;
  };

  explicit FakeWindow(std::shared_ptr<Record> record) : m_record(std::move(record)) {}

  void present(bool activate) override {
    ++(activate ? m_record->presentedActive : m_record->presentedQuietly);
    m_record->open = true;
  }
  void close() override {
    if (m_record->open) ++m_record->closed;
    m_record->open = false;
  }
  [[nodiscard]] bool isOpen() const override { return m_record->open; }
  void setOnUserClose(std::function<void()> callback) override { m_record->userClose = std::move(callback); }

private:
  std::shared_ptr<Record> m_record;
};

class FakeApplication final : public UpdateApplication {
public:
  RelaunchHold hold = RelaunchHold::none;
  // What the quit sequence answers; nothing: the answer is kept for the test.
  std::optional<bool> quitAnswer = true;
  int quitRequests = 0;
  std::function<void(bool)> pendingQuit;
  QList<QUrl> openedPages;

  [[nodiscard]] RelaunchHold relaunchHold() const override { return hold; }
  void quitAndRelaunch(std::function<void(bool)> answer) override {
    ++quitRequests;
    if (quitAnswer)
      answer(*quitAnswer);
    else
      pendingQuit = std::move(answer);
  }
  void openPage(const QUrl &url) override { openedPages << url; }
};

}  // namespace updatestest
