#pragma once

#include "capture/CaptureFailureKind.h"
#include "capture/CaptureSource.h"
#include "platform/Result.h"

#include <QFuture>
#include <QObject>
#include <QRectF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ScreenshotManager;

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

// How a countdown request ends.
enum class CountdownAnswer {
  proceed,
  cancelled,  // the user ended it
  busy,       // another countdown is on screen: this one never started
};

// What a source probe is finished with.
enum class CaptureProbeTarget { fullscreen, window, area };

// The one entry for still captures (full screen, window, area, text) and for
// the start of screen recordings. Every road runs on the GUI thread and waits
// for its slow steps (countdown, the capture tool, text recognition) without
// blocking it.
class CaptureCoordinator final : public QObject {
  Q_OBJECT
public:
  // Stores a finished still capture; the stored file, or why it could not be stored.
  using PreviewHandler = std::function<Result<QUrl>(const QUrl &file, std::optional<quint32> displayID,
                                                    const std::optional<CaptureSource> &source)>;
  using FileCompletion = std::function<void(const CaptureToolOutcome &)>;
  using ProbeFinish = std::function<std::optional<CaptureSource>(CaptureProbeTarget, std::optional<quint32> displayID)>;

  // The services a road uses. The defaults reach the desktop directly; the
  // shelf and recorder entries are installed by the application, which owns
  // them; tests install their own.
  struct Services {
    std::function<std::optional<quint32>(bool preferPointer)> activeDisplayID;
    std::function<void(int seconds, std::optional<quint32> displayID, std::function<void(CountdownAnswer)>)> countdown;
    // Starts a source probe (with pointer tracking or not); the result finishes it once.
    std::function<ProbeFinish(bool tracksPointer)> startSourceProbe;
    std::function<void(std::optional<quint32> displayID, FileCompletion)> captureFullscreen;
    std::function<void(bool includeShadow, int delaySeconds, FileCompletion)> captureWindow;
    std::function<void(bool includeShadow, int delaySeconds, FileCompletion)> captureArea;
    // An area whose text is read: the selection says so.
    std::function<void(int delaySeconds, FileCompletion)> captureTextArea;
    std::function<QFuture<QString>(const QString &path)> recognizeText;
    std::function<Result<QUrl>(const QUrl &, const std::optional<CaptureSource> &, const std::optional<QString> &)>
        importScreenshot;
    std::function<void(const QUrl &stored, const QString &pageURL)> setPageURL;
    std::function<void(const std::optional<CaptureSource> &, QObject *context,
                       std::function<void(const std::optional<QString> &)>)>
        pageURL;
    std::function<void()> playCaptureSound;
    std::function<void()> beep;
    std::function<void(const QString &)> setClipboardText;
    // The shelf: placement before a full-screen capture and the fallback hand-off.
    std::function<void(std::optional<quint32> displayID)> placeShelf;
    std::function<void(const QUrl &)> addToShelf;
    std::function<void(std::optional<quint32> displayID)> showShelf;
    // The recorder and its bar sit above this layer; the application installs these.
    // A recording starts on a whole display, on one window, or on an area of a
    // display (root pixels, y growing downward).
    std::function<void(quint32 displayID)> beginFullscreenRecording;
    std::function<void(quint32 windowID)> beginWindowRecording;
    std::function<void(quint32 displayID, const QRectF &area)> beginAreaRecording;
    std::function<void(quint32 displayID, std::function<void(std::optional<QRectF>)>)> selectRecordingArea;
    std::function<void()> toggleRecordingBar;
  };

  // How many captures may wait for the screen-capture tool behind the one it
  // takes now; one more is refused at once (CaptureFailureKind::tooManyWaiting).
  // Sixteen take a burst of key presses or a script's quick calls in turn;
  // past that the last would wait many seconds for a picture of a screen long
  // gone, and each waiting window or area capture holds a connection to the
  // X server for its pointer probe, of the few hundred the server takes.
  static constexpr int kMaxWaitingCaptures = 16;

  explicit CaptureCoordinator(QObject *parent = nullptr);

  Services services;
  // The still captures run through `stills`, which outlives their use here.
  void takeStillsFrom(ScreenshotManager &stills);

  void setOnShowPreview(PreviewHandler handler);
  [[nodiscard]] const PreviewHandler &onShowPreview() const { return m_onShowPreview; }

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

  // Recording starts: the start countdown, then the recording manager.
  void recordFullscreen(quint32 displayID);
  void recordWindow(quint32 windowID);
  void recordArea(quint32 displayID);

Q_SIGNALS:
  void onShowPreviewChanged();

private:
  // One capture's place at the screen-capture tool, given back when its run ends.
  class ToolTurn;
  // None when too many captures wait already.
  [[nodiscard]] std::shared_ptr<ToolTurn> takeToolTurn();
  void captureInteractively(bool window, std::function<void(StillCaptureOutcome)> done);
  // Stores the file, answers `done`, then shows the shelf and the notices.
  void handOff(const QUrl &file, std::optional<quint32> displayID, const std::optional<CaptureSource> &source,
               const std::function<void(StillCaptureOutcome)> &done);
  // Tells the user that a capture was taken but not stored.
  Failure announceUnsaved(const Failure &failure, std::optional<quint32> displayID);
  void playSound();
  void startRecordingAfterCountdown(std::optional<quint32> countdownDisplay, std::function<void()> start);

  PreviewHandler m_onShowPreview;
  // Captures between the start of their tool step and the end of its run.
  std::shared_ptr<int> m_capturesAtTool = std::make_shared<int>(0);
};
