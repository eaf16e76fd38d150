#pragma once

#include "recording/PointerActivityRecorder.h"
#include "recording/PointerCaptureFile.h"
#include "recording/RecordingKeystrokeRecorder.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class ScreenRecordingWriter;

// The pointer and key tracks of a recording under way, appended to
// "input.journal" in the project folder once every fragment's length, so that
// a recording that never reaches its finish (the application was killed)
// still gets its "input.json" back: the movie keeps what reached the disk,
// the journal what the user did meanwhile. One JSON object a line, as the
// recorders stamped it; a line cut short by a crash is passed over.
// The file is bounded: past kMaximumBytes nothing more is appended.
// Thread-safety: appends on a thread of its own; construct and close on one thread.
class RecordingInputJournal final {
public:
  static constexpr qint64 kMaximumBytes = qint64(48) << 20;

  // Creates the file (a new one: an existing file is never appended to) and
  // appends what the recorders and the writer hold every `interval`.
  RecordingInputJournal(QString path, const PointerActivityRecorder &pointer,
                        const RecordingKeystrokeRecorder &keystrokes, const ScreenRecordingWriter &writer,
                        std::chrono::milliseconds interval, qint64 maximumBytes = kMaximumBytes);
  // Closes without removing the file.
  ~RecordingInputJournal();
  RecordingInputJournal(const RecordingInputJournal &) = delete;
  RecordingInputJournal &operator=(const RecordingInputJournal &) = delete;

  // Appends what is left and closes the file; later calls do nothing.
  void close();
  [[nodiscard]] const QString &path() const { return m_path; }

  // The capture a journal holds, on the movie's timeline of `duration`
  // seconds and sanitised as a finished recording's; nothing when the journal
  // never saw the movie start.
  [[nodiscard]] static std::optional<PointerCaptureFile> rebuild(const QByteArray &journal, double duration);
  // The same from a file, read as a bounded document.
  [[nodiscard]] static std::optional<PointerCaptureFile> read(const QString &path, double duration);

private:
  void run();
  void appendNew();
  void writeLine(const QJsonObject &line);

  QString m_path;
  const PointerActivityRecorder &m_pointer;
  const RecordingKeystrokeRecorder &m_keystrokes;
  const ScreenRecordingWriter &m_writer;
  std::chrono::milliseconds m_interval;
  qint64 m_maximumBytes;

  // The appending thread's own.
  int m_fd = -1;
  qint64 m_written = 0;
  bool m_full = false;
  bool m_headerWritten = false;
  bool m_sessionStartWritten = false;
  QByteArray m_lastPauses;
  PointerActivityRecorder::JournalCursor m_pointerCursor;
  RecordingKeystrokeRecorder::JournalCursor m_keystrokeCursor;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_closing = false;
  std::thread m_thread;
};
