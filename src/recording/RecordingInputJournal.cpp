#include "RecordingInputJournal.h"

#include "platform/BoundedFileReader.h"
#include "platform/JsonCoding.h"
#include "recording/RecordingLog.h"
#include "recording/ScreenRecordingWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Recorder = PointerActivityRecorder;

// A journal line cut short by a crash may leave the file a little past the bound.
constexpr qint64 kMaximumReadBytes = RecordingInputJournal::kMaximumBytes + (qint64(1) << 20);

QJsonValue optionalText(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(); }

QJsonObject headerLine(const Recorder::Recording &recording) {
  const QRectF &rect = recording.mapping.captureRect;
  return {{QStringLiteral("journal"), 1},
          {QStringLiteral("captureRect"), QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()}},
          {QStringLiteral("pixelWidth"), recording.mapping.pixelWidth},
          {QStringLiteral("pixelHeight"), recording.mapping.pixelHeight},
          {QStringLiteral("tracksDynamicGeometry"), recording.tracksDynamicGeometry}};
}

QJsonObject pausesLine(const RecordingPauseTimeline &pauses) {
  QJsonArray closed;
  for (const RecordingPauseTimeline::Pause &pause : pauses.pauses()) closed.append(QJsonArray{pause.start, pause.end});
  QJsonObject line{{QStringLiteral("pauses"), closed}};
  if (const auto open = pauses.openPauseStart()) line.insert(QStringLiteral("openPause"), *open);
  return line;
}

QJsonObject sampleLine(const Recorder::CapturedPointerSample &sample) {
  return {{QStringLiteral("sample"),
           QJsonArray{sample.uptime, sample.point.x(), sample.point.y(), enumName(sample.travelKind),
                      optionalText(sample.artworkID)}}};
}

QJsonObject pressLine(const Recorder::CapturedPressEvent &press) {
  return {{QStringLiteral("press"), QJsonArray{press.uptime, press.point.x(), press.point.y(), press.button,
                                               enumName(press.phase), optionalText(press.artworkID)}}};
}

QJsonObject geometryLine(const Recorder::CapturedFrameGeometry &geometry) {
  const QRectF &s = geometry.screenRect;
  const QRectF &c = geometry.contentRect;
  return {{QStringLiteral("geometry"), QJsonArray{geometry.uptime, s.x(), s.y(), s.width(), s.height(), c.x(), c.y(),
                                                  c.width(), c.height(), geometry.scaleFactor}}};
}

// An artwork line holds the element as "input.json" writes it.
QJsonObject artworkLine(const PointerArtwork &artwork) {
  PointerCaptureFile holder;
  holder.artwork = {artwork};
  return {{QStringLiteral("artwork"), holder.toJson().value(QStringLiteral("artwork")).toArray().first()}};
}

QJsonObject keystrokeLine(const RecordingKeystrokeRecorder::CapturedKeystroke &keystroke) {
  return {{QStringLiteral("keystroke"),
           QJsonArray{keystroke.uptime, QJsonArray::fromStringList(keystroke.modifiers), keystroke.key}}};
}

// The finite numbers at the front of an array, or nothing.
std::optional<QList<double>> numbers(const QJsonArray &array, qsizetype count) {
  if (array.size() < count) return std::nullopt;
  QList<double> values;
  for (qsizetype i = 0; i < count; ++i) {
    if (!array[i].isDouble() || !std::isfinite(array[i].toDouble())) return std::nullopt;
    values.append(array[i].toDouble());
  }
  return values;
}

std::optional<QString> artworkReference(const QJsonValue &value) {
  return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

struct Rebuilt {
  std::optional<Recorder::Recording> pointer;
  std::optional<double> sessionStart;
  QList<RecordingKeystrokeRecorder::CapturedKeystroke> keystrokes;
  double lastStamp = -INFINITY;
};

void readLine(const QJsonObject &line, Rebuilt &into) {
  const auto stamp = [&into](double uptime) { into.lastStamp = std::max(into.lastStamp, uptime); };
  if (line.contains(QStringLiteral("journal"))) {
    const auto rect = numbers(line.value(QStringLiteral("captureRect")).toArray(), 4);
    if (!rect) return;
    Recorder::Recording recording;
    recording.mapping.captureRect = QRectF((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]);
    recording.mapping.pixelWidth = line.value(QStringLiteral("pixelWidth")).toInt();
    recording.mapping.pixelHeight = line.value(QStringLiteral("pixelHeight")).toInt();
    recording.tracksDynamicGeometry = line.value(QStringLiteral("tracksDynamicGeometry")).toBool();
    into.pointer = std::move(recording);
    return;
  }
  if (const QJsonValue start = line.value(QStringLiteral("sessionStart")); start.isDouble()) {
    if (std::isfinite(start.toDouble())) into.sessionStart = start.toDouble();
    return;
  }
  if (!into.pointer) return;
  Recorder::Recording &pointer = *into.pointer;
  if (line.contains(QStringLiteral("pauses"))) {
    RecordingPauseTimeline pauses;
    for (const QJsonValue &pause : line.value(QStringLiteral("pauses")).toArray()) {
      const auto span = numbers(pause.toArray(), 2);
      if (!span) return;
      pauses.pause((*span)[0]);
      pauses.resume((*span)[1]);
    }
    if (const QJsonValue open = line.value(QStringLiteral("openPause")); open.isDouble()) pauses.pause(open.toDouble());
    pointer.pauses = pauses;
    return;
  }
  if (const QJsonArray sample = line.value(QStringLiteral("sample")).toArray(); !sample.isEmpty()) {
    const auto values = numbers(sample, 3);
    const auto kind = enumFromName<PointerTravelSample::PointerTravelKind>(sample.at(3).toString());
    if (!values || !kind) return;
    pointer.samples.append({(*values)[0], QPointF((*values)[1], (*values)[2]), *kind, artworkReference(sample.at(4))});
    stamp((*values)[0]);
    return;
  }
  if (const QJsonArray press = line.value(QStringLiteral("press")).toArray(); !press.isEmpty()) {
    const auto values = numbers(press, 4);
    const auto phase = enumFromName<PointerPressEvent::PressPhase>(press.at(4).toString());
    if (!values || !phase) return;
    pointer.presses.append(
        {(*values)[0], QPointF((*values)[1], (*values)[2]), int((*values)[3]), *phase, artworkReference(press.at(5))});
    stamp((*values)[0]);
    return;
  }
  if (const QJsonArray geometry = line.value(QStringLiteral("geometry")).toArray(); !geometry.isEmpty()) {
    const auto v = numbers(geometry, 10);
    if (!v) return;
    pointer.frameGeometries.append(
        {(*v)[0], QRectF((*v)[1], (*v)[2], (*v)[3], (*v)[4]), QRectF((*v)[5], (*v)[6], (*v)[7], (*v)[8]), (*v)[9]});
    return;
  }
  if (const QJsonValue artwork = line.value(QStringLiteral("artwork")); artwork.isObject()) {
    const auto holder = PointerCaptureFile::fromJson(QJsonObject{{QStringLiteral("artwork"), QJsonArray{artwork}}});
    if (holder && holder->artwork.size() == 1) pointer.artwork.append(holder->artwork.first());
    return;
  }
  if (const QJsonArray keystroke = line.value(QStringLiteral("keystroke")).toArray(); !keystroke.isEmpty()) {
    const auto values = numbers(keystroke, 1);
    if (!values || !keystroke.at(1).isArray() || !keystroke.at(2).isString()) return;
    QStringList modifiers;
    for (const QJsonValue &modifier : keystroke.at(1).toArray()) modifiers << modifier.toString();
    into.keystrokes.append({(*values)[0], modifiers, keystroke.at(2).toString()});
    stamp((*values)[0]);
  }
}

}  // namespace

RecordingInputJournal::RecordingInputJournal(QString path, const PointerActivityRecorder &pointer,
                                             const RecordingKeystrokeRecorder &keystrokes,
                                             const ScreenRecordingWriter &writer, std::chrono::milliseconds interval,
                                             qint64 maximumBytes)
    : m_path(std::move(path)),
      m_pointer(pointer),
      m_keystrokes(keystrokes),
      m_writer(writer),
      m_interval(interval),
      m_maximumBytes(std::min(maximumBytes, kMaximumBytes)) {
  m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                0666);
  if (m_fd < 0) {
    logLine(lcRecording, QStringLiteral("The recording's input journal could not be made: ") +
                             QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  m_thread = std::thread([this] { run(); });
}

RecordingInputJournal::~RecordingInputJournal() { close(); }

void RecordingInputJournal::close() {
  {
    std::lock_guard lock(m_mutex);
    if (m_closing) return;
    m_closing = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void RecordingInputJournal::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    const bool closing = m_wake.wait_for(lock, m_interval, [this] { return m_closing; });
    lock.unlock();
    // The last go, after the close, takes what came since the one before.
    appendNew();
    if (closing) return;
    lock.lock();
  }
}

void RecordingInputJournal::writeLine(const QJsonObject &line) {
  if (m_fd < 0 || m_full) return;
  auto bytes = JsonCoding::encode(line);
  if (!bytes) return;
  QByteArray text = std::move(bytes).value();
  text.append('\n');
  if (m_written + text.size() > m_maximumBytes) {
    m_full = true;
    logLine(lcRecording, QStringLiteral("The recording's input journal is full; later input is kept in memory only."));
    return;
  }
  qsizetype done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(m_fd, text.constData() + done, size_t(text.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A line cut short ends the journal: nothing is appended after it.
      logLine(lcRecording, QStringLiteral("The recording's input journal could not be written: ") +
                               QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC)));
      m_full = true;
      return;
    }
    done += n;
  }
  m_written += text.size();
}

void RecordingInputJournal::appendNew() {
  const auto pointer = m_pointer.takeRecordedSince(m_pointerCursor);
  if (!pointer) return;
  if (!m_headerWritten) {
    writeLine(headerLine(*pointer));
    m_headerWritten = true;
  }
  if (!m_sessionStartWritten) {
    if (const auto start = m_writer.sessionStartUptime()) {
      writeLine({{QStringLiteral("sessionStart"), *start}});
      m_sessionStartWritten = true;
    }
  }
  const QJsonObject pauses = pausesLine(pointer->pauses);
  if (const QByteArray text = QJsonDocument(pauses).toJson(QJsonDocument::Compact); text != m_lastPauses) {
    writeLine(pauses);
    m_lastPauses = text;
  }
  for (const PointerArtwork &artwork : pointer->artwork) writeLine(artworkLine(artwork));
  for (const auto &geometry : pointer->frameGeometries) writeLine(geometryLine(geometry));
  for (const auto &sample : pointer->samples) writeLine(sampleLine(sample));
  for (const auto &press : pointer->presses) writeLine(pressLine(press));
  for (const auto &keystroke : m_keystrokes.takeRecordedSince(m_keystrokeCursor).keystrokes) writeLine(keystrokeLine(keystroke));
}

std::optional<PointerCaptureFile> RecordingInputJournal::rebuild(const QByteArray &journal, double duration) {
  Rebuilt rebuilt;
  for (const QByteArray &text : journal.split('\n')) {
    QJsonParseError error{};
    const QJsonDocument line = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError && line.isObject()) readLine(line.object(), rebuilt);
  }
  if (!rebuilt.pointer || !rebuilt.sessionStart) return std::nullopt;
  const double now = std::max(rebuilt.lastStamp, *rebuilt.sessionStart);
  PointerCaptureFile capture = PointerActivityRecorder::convert(*rebuilt.pointer, *rebuilt.sessionStart, duration, now);
  capture.keystrokes =
      RecordingKeystrokeRecorder::convert(rebuilt.keystrokes, rebuilt.pointer->pauses, *rebuilt.sessionStart, duration, now);
  return capture;
}

std::optional<PointerCaptureFile> RecordingInputJournal::read(const QString &path, double duration) {
  const auto bytes = BoundedFileReader::readDocument(path, kMaximumReadBytes);
  if (!bytes) return std::nullopt;
  return rebuild(*bytes, duration);
}
