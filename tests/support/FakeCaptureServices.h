#pragma once

// What the capture coordinator reaches, as recorders that a test scripts and
// reads: every call goes to one shared list, in the order the road made it.
#include "capture/CaptureCoordinator.h"
#include "capture/CaptureDesktop.h"
#include "capture/CaptureFeedback.h"
#include "capture/CaptureHistory.h"
#include "capture/CapturePreview.h"
#include "capture/CaptureShelfHandOff.h"
#include "capture/CaptureStillTool.h"
#include "capture/CaptureTextRecognition.h"
#include "platform/UserDefaults.h"
#include "support/FakeCapturedTextSecrets.h"
#include "support/FakeNoticeSink.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QStringList>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

namespace testsupport {

// The displays ("display(pointer)", "display(front)"), the countdown and the source probe.
class FakeCaptureDesktop final : public CaptureDesktop {
public:
  explicit FakeCaptureDesktop(QStringList &calls) : m_calls(calls) {}

  [[nodiscard]] std::optional<quint32> activeDisplayID(bool preferPointer) const override {
    m_calls << (preferPointer ? QStringLiteral("display(pointer)") : QStringLiteral("display(front)"));
    return preferPointer ? pointerDisplays.value(0) : frontDisplay;
  }
  void countdown(int seconds, std::optional<quint32>, std::function<void(CountdownAnswer)> done) override {
    m_calls << QStringLiteral("countdown");
    countdownSeconds << seconds;
    done(countdownBusy ? CountdownAnswer::busy : countdownAnswer ? CountdownAnswer::proceed : CountdownAnswer::cancelled);
  }
  [[nodiscard]] CaptureProbeFinish startSourceProbe(bool tracksPointer) override {
    m_calls << (tracksPointer ? QStringLiteral("probe(tracking)") : QStringLiteral("probe"));
    return [this](CaptureProbeTarget target, std::optional<quint32>) {
      m_calls << QStringLiteral("probe.finish");
      probeTargets << target;
      return probeSource;
    };
  }

  QList<std::optional<quint32>> pointerDisplays{5u};
  std::optional<quint32> frontDisplay{9u};
  QList<int> countdownSeconds;
  bool countdownAnswer = true;
  bool countdownBusy = false;
  QList<CaptureProbeTarget> probeTargets;
  // What every probe names.
  std::optional<CaptureSource> probeSource;

private:
  QStringList &m_calls;
};

// The screen-capture tool ("tool", and "text area" for a text selection).
class FakeCaptureStillTool final : public CaptureStillTool {
public:
  explicit FakeCaptureStillTool(QStringList &calls) : m_calls(calls) {}

  void captureFullscreen(std::optional<quint32>, CaptureFileCompletion done) override {
    roads << QStringLiteral("fullscreen");
    arguments << std::pair{false, 0};
    run(std::move(done));
  }
  void captureWindow(bool includeShadow, int delaySeconds, CaptureFileCompletion done) override {
    roads << QStringLiteral("window");
    arguments << std::pair{includeShadow, delaySeconds};
    run(std::move(done));
  }
  void captureArea(bool includeShadow, int delaySeconds, CaptureFileCompletion done) override {
    roads << QStringLiteral("area");
    arguments << std::pair{includeShadow, delaySeconds};
    run(std::move(done));
  }
  void captureTextArea(int delaySeconds, CaptureFileCompletion done) override {
    m_calls << QStringLiteral("text area");
    roads << QStringLiteral("text");
    arguments << std::pair{false, delaySeconds};
    run(std::move(done));
  }

  // The road of each run, and its shadow and delay.
  QStringList roads;
  QList<std::pair<bool, int>> arguments;
  // Held: every run waits until the test answers it from `held`.
  bool holds = false;
  QList<CaptureFileCompletion> held;
  std::optional<Failure> failure;
  // Without a file the tool answers "cancelled"; with `file` it answers that
  // path, else it writes a small file in the home folder (the test's sandbox).
  bool writesFile = true;
  std::optional<QString> file;
  QString lastFile;
  // When set, the answer comes on a later turn of the event loop, that many milliseconds on.
  std::optional<int> answerAfterMs;

private:
  void run(CaptureFileCompletion done) {
    m_calls << QStringLiteral("tool");
    if (holds) return held.append(std::move(done));
    CaptureToolOutcome outcome = CaptureToolOutcome(std::optional<QString>());
    if (failure) {
      outcome = *failure;
    } else if (file) {
      outcome = CaptureToolOutcome(file);
    } else if (writesFile) {
      lastFile = QDir::homePath() + QStringLiteral("/tool-%1.png").arg(arguments.size());
      QFile written(lastFile);
      if (written.open(QIODevice::WriteOnly)) written.write("png");
      outcome = CaptureToolOutcome(std::optional<QString>(lastFile));
    }
    if (!answerAfterMs) return done(outcome);
    QTimer::singleShot(*answerAfterMs, [done = std::move(done), outcome] { done(outcome); });
  }

  QStringList &m_calls;
};

// A recogniser that reads `recognized` from every picture, on a worker.
class FakeCaptureTextRecognition final : public CaptureTextRecognition {
public:
  [[nodiscard]] QFuture<QString> recognizeText(const QString &) override {
    return QtConcurrent::run([text = recognized] { return text; });
  }
  QString recognized;
};

// The history ("import", "setPageURL", "pageProbe"): stores a file as "<file>.stored".
class FakeCaptureHistory final : public CaptureHistory {
public:
  explicit FakeCaptureHistory(QStringList &calls) : m_calls(calls) {}

  Result<QUrl> importScreenshot(const QUrl &file, const std::optional<CaptureSource> &,
                                const std::optional<QString> &text) override {
    m_calls << QStringLiteral("import");
    importedTexts << text;
    if (importFailure) return *importFailure;
    return QUrl::fromLocalFile(file.toLocalFile() + QStringLiteral(".stored"));
  }
  void setPageURL(const QUrl &stored, const QString &pageURL) override {
    m_calls << QStringLiteral("setPageURL");
    pages << std::pair{stored, pageURL};
  }
  void pageURL(const std::optional<CaptureSource> &, QObject *,
               std::function<void(const std::optional<QString> &)> done) override {
    m_calls << QStringLiteral("pageProbe");
    done(page);
  }

  QList<std::optional<QString>> importedTexts;
  // When set, the history refuses every import with this failure.
  std::optional<Failure> importFailure;
  // What the page probe answers, and what was noted.
  std::optional<QString> page = QStringLiteral("https://example.com");
  QList<std::pair<QUrl, QString>> pages;

private:
  QStringList &m_calls;
};

// The sounds ("sound", "beep") and the clipboard.
class FakeCaptureFeedback final : public CaptureFeedback {
public:
  explicit FakeCaptureFeedback(QStringList &calls) : m_calls(calls) {}

  void playCaptureSound() override { m_calls << QStringLiteral("sound"); }
  void beep() override { m_calls << QStringLiteral("beep"); }
  void setClipboardText(const QString &text) override { clipboard << text; }

  QStringList clipboard;

private:
  QStringList &m_calls;
};

// The shelf, as "placeShelf" in the log.
class FakeCaptureShelf final : public CaptureShelfHandOff {
public:
  explicit FakeCaptureShelf(QStringList &calls) : m_calls(calls) {}

  void placeShelf(std::optional<quint32>) override { m_calls << QStringLiteral("placeShelf"); }

private:
  QStringList &m_calls;
};

// The preview ("preview"): stores a file as "<file>.stored" and keeps where it came from.
class FakeCapturePreview final : public CapturePreview {
public:
  explicit FakeCapturePreview(QStringList &calls) : m_calls(calls) {}

  Result<QUrl> showPreview(const QUrl &file, std::optional<quint32> displayID,
                           const std::optional<CaptureSource> &source) override {
    m_calls << QStringLiteral("preview");
    displays << displayID;
    sources << source;
    if (failure) return *failure;
    return QUrl::fromLocalFile(file.toLocalFile() + QStringLiteral(".stored"));
  }

  QList<std::optional<quint32>> displays;
  QList<std::optional<CaptureSource>> sources;
  // When set, every capture handed over is refused with this failure.
  std::optional<Failure> failure;

private:
  QStringList &m_calls;
};

// Every fake, and a coordinator over them.
struct FakeCaptureServices {
  QStringList calls;
  FakeCaptureDesktop desktop{calls};
  FakeCaptureStillTool tool{calls};
  FakeCaptureTextRecognition recognition;
  FakeCaptureHistory history{calls};
  FakeCaptureFeedback feedback{calls};
  FakeCaptureShelf shelf{calls};
  FakeCapturePreview preview{calls};
  FakeCapturedTextSecrets secrets;
  FakeNoticeSink notices;
  // A store of its own, which the fakes' owner reads and sets.
  QTemporaryDir defaultsFolder;
  UserDefaults defaults{defaultsFolder.filePath(QStringLiteral("capture-coordinator.json"))};
  CaptureCoordinator coordinator{desktop, tool, recognition, history, feedback, shelf, preview, secrets, notices, defaults};
};

}  // namespace testsupport
