#pragma once

#include "recording/RecordingTargeting.h"

class RecordingSourceTargetPresenter;

// The pointing cover of the recording bar's display and window buttons.
class RecordingSourceTargeting final : public RecordingTargeting {
public:
  // The presenter outlives this.
  explicit RecordingSourceTargeting(RecordingSourceTargetPresenter &target) : m_target(target) {}

  [[nodiscard]] bool isTargeting() const override;
  void cancelTargeting() override;

private:
  RecordingSourceTargetPresenter &m_target;
};
