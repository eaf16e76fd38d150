#pragma once

#include "tools/screencapture/ScreenCaptureOptions.h"

#include <QImage>
#include <QObject>

#include <memory>

class InputMonitor;
class LeftWindowsWatch;
class ScreenGrabber;
class SelectionOverlay;

// One run of the tool: wait, grab, let the user select, write the file, and
// end the event loop with the exit status.
class ScreenCaptureTool final : public QObject {
  Q_OBJECT
public:
  explicit ScreenCaptureTool(ScreenCaptureOptions options, QObject *parent = nullptr);
  ~ScreenCaptureTool() override;

  // Starts the run; `finished` follows, from the event loop.
  void start();

  // Writes the image as PNG beside the path and renames it into place once
  // every byte is on the disk, so that the path holds the whole file or
  // nothing (a full disk included). An error text on failure.
  [[nodiscard]] static QString writeImage(const QImage &image, const QString &path);

Q_SIGNALS:
  void finished(int exitStatus);

private:
  // How long the grab must wait for the moment the application handed over
  // (see kGrabNotBeforeVariable); 0 when none was.
  static int msUntilGrabAllowed();
  // Grabs once the application's windows are gone and the screen is final
  // where they were (see LeftWindowsWatch), or at its moment, whichever comes first.
  void grabWhenScreenIsFinal(int msUntilMoment);
  void grabAndSelect();
  void captureDisplay();
  void presentOverlay(SelectionOverlay *overlay);
  void deliver(const QImage &image);
  void finish(int exitStatus, const QString &message = {});

  ScreenCaptureOptions m_options;
  std::unique_ptr<ScreenGrabber> m_grabber;
  std::unique_ptr<InputMonitor> m_delayWatch;
  std::unique_ptr<LeftWindowsWatch> m_leftWatch;
  QImage m_frozen;  // the whole screen, as the selection shows it
  std::unique_ptr<SelectionOverlay> m_overlay;
  bool m_finished = false;
};
