#include "StudioTask.h"

StudioTask StudioTask::make(std::function<void()> onCancel) {
  StudioTask task;
  task.m_state = std::make_shared<State>();
  task.m_state->onCancel = std::move(onCancel);
  return task;
}

void StudioTask::cancel() const {
  if (!m_state || m_state->cancelled.exchange(true)) return;
  if (auto action = std::exchange(m_state->onCancel, {})) action();
}

std::shared_ptr<const std::atomic<bool>> StudioTask::flag() const {
  if (!m_state) return {};
  return std::shared_ptr<const std::atomic<bool>>(m_state, &m_state->cancelled);
}

void StudioTask::onCancel(std::function<void()> action) const {
  if (!m_state || !action) return;
  if (m_state->cancelled.load()) {
    action();
    return;
  }
  if (auto previous = std::move(m_state->onCancel)) {
    m_state->onCancel = [previous = std::move(previous), action = std::move(action)] {
      previous();
      action();
    };
  } else {
    m_state->onCancel = std::move(action);
  }
}
