#include "ImageTextRecognizer.h"

#include "capture/CapturedText.h"
#include "capture/CapturedTextSecrets.h"
#include "capture/NoticeSink.h"
#include "capture/Notices.h"
#include "capture/TextSymbols.h"
#include "platform/BackgroundPriority.h"
#include "platform/TextRecognizer.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace ImageTextRecognizer {

namespace {

// One thread for every text capture: its recogniser is set up once and kept
// (a fresh one costs a tenth of a second or more), and captures queue on it.
// A thread starts with the priority of the thread that starts it: started by
// the warm-up (idle priority) as it hands its recogniser over, it would read
// every later capture in the idle class, which a busy machine starves. It
// starts here, from the caller (the GUI thread), and is kept.
QThreadPool *textThread() {
  static QThreadPool *pool = [] {
    auto *created = new QThreadPool;
    created->setMaxThreadCount(1);
    created->setObjectName(QStringLiteral("Text recognition"));
    if (!BackgroundPriority::currentThreadIsLowered()) BackgroundPriority::keepThreadsAtNormalPriority(*created);
    created->setExpiryTimeout(-1);
    // Joined before the application object goes, while the recogniser can still end cleanly.
    if (QCoreApplication::instance())
      QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, created,
                       [created] { created->waitForDone(); });
    return created;
  }();
  return pool;
}

}  // namespace

struct WarmUp::State {
  std::mutex mutex;
  std::condition_variable idle;
  std::function<bool()> setUp;
  std::function<void()> handOver;
  bool stopped = false;
  bool busy = false;  // a step runs
  bool begun = false;

  void run() {
    {
      std::lock_guard lock(mutex);
      if (stopped) return finishLocked();
      busy = begun = true;
    }
    const bool ready = setUp();
    std::lock_guard lock(mutex);
    if (ready && !stopped) handOver();
    finishLocked();
  }

  // What the steps hold (a set-up recogniser) goes while a finish() still waits for it.
  void finishLocked() {
    setUp = {};
    handOver = {};
    busy = false;
    idle.notify_all();
  }
};

WarmUp::WarmUp(std::function<bool()> setUp, std::function<void()> handOver) : m_state(std::make_shared<State>()) {
  m_state->setUp = std::move(setUp);
  m_state->handOver = std::move(handOver);
}

WarmUp::~WarmUp() { stop(); }

void WarmUp::start(bool idle) {
  // The thread keeps the state: a quit does not join it.
  QThread *thread = QThread::create([state = m_state] { state->run(); });
  // Named apart from the text thread, which the system shows by its first 15 letters.
  thread->setObjectName(QStringLiteral("Text warm-up"));
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start(idle ? QThread::IdlePriority : QThread::InheritPriority);
}

void WarmUp::stop() {
  std::lock_guard lock(m_state->mutex);
  m_state->stopped = true;
}

void WarmUp::finish() {
  std::unique_lock lock(m_state->mutex);
  m_state->stopped = true;
  m_state->idle.wait(lock, [this] { return !m_state->busy; });
}

bool WarmUp::hasBegun() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->begun;
}

namespace {

WarmUp *&runningWarmUp() {
  static WarmUp *warmUp = nullptr;
  return warmUp;
}

// As the application object goes: the windows, the tray and the bus name are gone by then.
void finishWarmUp() {
  if (WarmUp *warmUp = std::exchange(runningWarmUp(), nullptr)) {
    warmUp->finish();
    delete warmUp;
  }
}

}  // namespace

void warmUpWhenIdle() {
  static bool scheduled = false;
  if (std::exchange(scheduled, true) || !QCoreApplication::instance()) return;
  QThreadPool *const textPool = textThread();
  auto warmed = std::make_shared<TextRecognizer>();
  auto *warmUp = new WarmUp([warmed] { return warmed->warmUp(); },
                            [warmed, textPool] { textPool->start([warmed] { TextRecognizer::forThisThread().adoptIfCold(*warmed); }); });
  runningWarmUp() = warmUp;
  // A quit stops what has not begun and waits for no set-up; the text thread's
  // own wait then covers a hand-over already made.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, textPool, [textPool] {
    if (WarmUp *running = runningWarmUp()) running->stop();
    textPool->waitForDone();
  });
  qAddPostRoutine(finishWarmUp);
  warmUp->start();
}

std::vector<TextObservation> observations(const QString &path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  std::vector<TextObservation> result;
  for (const RecognizedTextLine &line : TextSymbols::recognizeLines(image)) {
    if (line.text.trimmed().isEmpty()) continue;
    // Lines come with y growing downwards; observations count from the bottom.
    const QRectF box = line.bounds;
    result.push_back(TextObservation{QRectF(box.x(), 1.0 - box.bottom(), box.width(), box.height()), {line.text}});
  }
  return result;
}

std::vector<TextObservation> readingOrder(std::vector<TextObservation> items) {
  std::stable_sort(items.begin(), items.end(), [](const TextObservation &a, const TextObservation &b) {
    return a.boundingBox.center().y() > b.boundingBox.center().y();
  });
  auto byLeftEdge = [](const TextObservation &a, const TextObservation &b) { return a.boundingBox.left() < b.boundingBox.left(); };
  std::vector<TextObservation> ordered;
  ordered.reserve(items.size());
  std::vector<TextObservation> row;
  double rowMiddle = 0;
  auto closeRow = [&] {
    std::stable_sort(row.begin(), row.end(), byLeftEdge);
    std::move(row.begin(), row.end(), std::back_inserter(ordered));
    row.clear();
  };
  for (TextObservation &item : items) {
    const double middle = item.boundingBox.center().y();
    if (!row.empty() && std::abs(middle - rowMiddle) > item.boundingBox.height() / 2) closeRow();
    if (row.empty()) rowMiddle = middle;
    row.push_back(std::move(item));
  }
  closeRow();
  return ordered;
}

QString recognizeTextNow(const QString &path) {
  QStringList lines;
  for (const TextObservation &observation : readingOrder(observations(path)))
    if (!observation.candidates.isEmpty()) lines << observation.candidates.first();
  return lines.join(QLatin1Char('\n'));
}

QFuture<QString> recognizeText(const QString &path) {
  return QtConcurrent::run(textThread(), [path] { return recognizeTextNow(path); });
}

}  // namespace ImageTextRecognizer

namespace CaptureTextFeedbackPresenter {

namespace {
QString captureTextFeedbackTr(const char *text) { return QCoreApplication::translate("CaptureTextFeedback", text); }
}  // namespace

QString copiedTitle(const QString &text) {
  const qsizetype count = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
  if (count == 1) return captureTextFeedbackTr("Copied 1 line.");
  return captureTextFeedbackTr("Copied %1 lines.").arg(count);
}

void showCopied(NoticeSink &notices, const QString &text, const CapturedTextSecrets &secrets,
                std::optional<quint32> displayID) {
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const QString firstLine = lines.isEmpty() ? text : lines.first();
  std::optional<QString> detail;
  if (!secrets.looksSecret(firstLine)) detail = CapturedText::summary(firstLine, kDetailLimit);
  notices.show(Notice{.kind = NoticeKind::success,
                      .title = copiedTitle(text),
                      .detail = detail,
                      .pose = QStringLiteral("documento"),
                      .displayID = displayID});
}

void showNoTextFound(NoticeSink &notices, std::optional<quint32> displayID) {
  notices.show(Notice{.kind = NoticeKind::info,
                      .title = captureTextFeedbackTr("No text found in that area."),
                      .detail = captureTextFeedbackTr("Pick an area with letters."),
                      .pose = QStringLiteral("pensando"),
                      .seconds = 3.0,
                      .displayID = displayID});
}

}  // namespace CaptureTextFeedbackPresenter
