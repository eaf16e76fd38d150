#pragma once

#include <memory>

class RecordingProjectStore;
class TeleprompterController;
class TeleprompterOverlayWindow;

// The recorder's long-lived objects, made once by the application in the
// order in which they reach each other, and handed from here to whatever
// uses them.
class AppRecording final {
public:
  AppRecording();
  ~AppRecording();
  AppRecording(const AppRecording &) = delete;
  AppRecording &operator=(const AppRecording &) = delete;

  [[nodiscard]] RecordingProjectStore &projects() const { return *m_projects; }
  [[nodiscard]] TeleprompterController &teleprompter() const { return *m_teleprompter; }

private:
  std::unique_ptr<RecordingProjectStore> m_projects;
  std::unique_ptr<TeleprompterOverlayWindow> m_teleprompterOverlay;
  std::unique_ptr<TeleprompterController> m_teleprompter;
};
