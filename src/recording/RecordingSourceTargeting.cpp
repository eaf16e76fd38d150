#include "RecordingSourceTargeting.h"

#include "recording/RecordingSourceTargetPresenter.h"

bool RecordingSourceTargeting::isTargeting() const { return m_target.mode().has_value(); }

void RecordingSourceTargeting::cancelTargeting() { m_target.cancel(); }
