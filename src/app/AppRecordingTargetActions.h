#pragma once

#include "recording/RecordingSourceTargetPresenter.h"

class GlimmoraApp;

// The recording starter and the recording bar's teleprompter, for what the
// targeting presenter commits.
class AppRecordingTargetActions final : public RecordingSourceTargetPresenter::Actions {
public:
  // The starter is made with the presenter it serves: each call finds it through `app`.
  explicit AppRecordingTargetActions(const GlimmoraApp &app) : m_app(app) {}

  void recordFullscreen(quint32 displayID) override;
  void recordWindow(quint32 windowID) override;
  void closeTeleprompter() override;

private:
  const GlimmoraApp &m_app;
};
