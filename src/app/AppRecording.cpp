#include "AppRecording.h"

#include "recording/RecordingProjectStore.h"
#include "recording/teleprompter/TeleprompterController.h"
#include "recording/widgets/TeleprompterOverlayWindow.h"

AppRecording::AppRecording()
    : m_projects(std::make_unique<RecordingProjectStore>()),
      m_teleprompterOverlay(std::make_unique<TeleprompterOverlayWindow>()),
      m_teleprompter(std::make_unique<TeleprompterController>(*m_teleprompterOverlay)) {}

AppRecording::~AppRecording() = default;
