#pragma once

#include "capture/CaptureDesktop.h"
#include "capture/CaptureFailureKind.h"
#include "capture/CaptureSource.h"
#include "capture/CaptureStillTool.h"
#include "platform/Result.h"

#include <QFuture>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class CaptureFeedback;
class CaptureHistory;
class CapturePreview;
class CaptureShelfHandOff;
class CapturedTextSecrets;
class CaptureTextRecognition;
class NoticeSink;
class UserDefaults;

// The result of a text capture.
struct CaptureTextOutcome {
  enum class Kind { copied, cancelled, noTextFound, failed };
  Kind kind = Kind::cancelled;
  QString text;  // copied: the recognised text exactly as it went to the clipboard
  Failure failure;  // failed: why no capture was made (a CaptureFailureKind)

  static CaptureTextOutcome copied(QString text) { return {Kind::copied, std::move(text), {}}; }
  static CaptureTextOutcome failedWith(Failure failure) { return {Kind::failed, {}, std::move(failure)}; }
  bool operator==(const CaptureTextOutcome &) const = default;
};

// The one entry for still captures (full screen, window, area, text). Every
// road runs on the GUI thread and waits for its slow steps (countdown, the
// capture tool, text recognition) without blocking it. Recordings start in
// the recording layer, which this one never calls.
class CaptureCoordinator final : public QObject {
  Q_OBJECT
public:
  using FileCompletion = CaptureFileCompletion;
  using ProbeFinish = CaptureProbeFinish;

  // How many captures may wait for the screen-capture tool behind the one it
  // takes now; one more is refused at once (CaptureFailureKind::tooManyWaiting).
  // Sixteen take a burst of key presses or a script's quick calls in turn;
  // past that the last would wait many seconds for a picture of a screen long
  // gone, and each waiting window or area capture holds a connection to the
  // X server for its pointer probe, of the few hundred the server takes.
  static constexpr int kMaxWaitingCaptures = 16;

  // A finished still capture goes to `preview`, which stores and shows it;
  // what became of a capture is told through `notices`. Every collaborator
  // outlives the coordinator.
  CaptureCoordinator(CaptureDesktop &desktop, CaptureStillTool &tool, CaptureTextRecognition &recognition,
                     CaptureHistory &history, CaptureFeedback &feedback, CaptureShelfHandOff &shelf,
                     CapturePreview &preview, const CapturedTextSecrets &secrets, NoticeSink &notices,
                     UserDefaults &defaults, QObject *parent = nullptr);

  [[nodiscard]] CapturePreview &preview() const { return m_preview; }

  // Fire and forget: what shortcuts, menus and panels call.
  void captureFullscreen();
  void captureWindow();
  void captureArea();
  void captureText();

  // The roads; each calls `done` once, on the GUI thread, with its outcome.
  // A capture that was taken but could not be stored is a failure
  // (CaptureFailureKind::notSaved): it is not announced as captured and goes
  // to no shelf. So is a capture that could not be made (no temporary
  // folder, the tool failed, a countdown already running, a selection ended
  // by a newer request or a time-out, too many captures already waiting for
  // the tool): only the user's cancel ends with nothing.
  void performCaptureFullscreen(std::function<void(StillCaptureOutcome)> done);
  void performCaptureWindow(std::function<void(StillCaptureOutcome)> done);
  void performCaptureArea(std::function<void(StillCaptureOutcome)> done);
  void performCaptureText(std::function<void(CaptureTextOutcome)> done);

private:
  // One capture's place at the screen-capture tool, given back when its run ends.
  class ToolTurn;
  // None when too many captures wait already.
  [[nodiscard]] std::shared_ptr<ToolTurn> takeToolTurn();
  void captureInteractively(bool window, std::function<void(StillCaptureOutcome)> done);
  // Hands the file to the preview, answers `done`, then shows the notices.
  void handOff(const QUrl &file, std::optional<quint32> displayID, const std::optional<CaptureSource> &source,
               const std::function<void(StillCaptureOutcome)> &done);
  // Tells the user that a capture was taken but not stored.
  Failure announceUnsaved(const Failure &failure, std::optional<quint32> displayID);
  void playSound();

  CaptureDesktop &m_desktop;
  CaptureStillTool &m_tool;
  CaptureTextRecognition &m_recognition;
  CaptureHistory &m_history;
  CaptureFeedback &m_feedback;
  CaptureShelfHandOff &m_shelf;
  CapturePreview &m_preview;
  // Keeps sensitive lines out of the copied-text notice.
  const CapturedTextSecrets &m_secrets;
  NoticeSink &m_notices;
  UserDefaults &m_defaults;

  // Captures between the start of their tool step and the end of its run.
  std::shared_ptr<int> m_capturesAtTool = std::make_shared<int>(0);
};
