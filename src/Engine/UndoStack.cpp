#include "UndoStack.h"

namespace Engine {

void UndoStack::registerUndo(Action action, std::size_t cost) {
  if (!action) return;
  m_cost += cost;
  if (m_inverse) {
    m_inverse->actions.push_back(std::move(action));
    m_inverse->cost += cost;
    return;
  }
  if (!m_redo.empty()) {
    for (const Group &step : m_redo) m_cost -= step.cost;
    m_redo.clear();
  }
  m_building.actions.push_back(std::move(action));
  m_building.cost += cost;
  m_open = true;
  if (m_eventDepth == 0) closeGroup();
}

void UndoStack::setActionName(const QString &name) {
  if (m_inverse) m_inverse->name = name;
  else if (m_open) m_building.name = name;
  else if (!m_undo.empty()) m_undo.back().name = name;
}

QString UndoStack::undoActionName() const {
  if (m_open) return m_building.name;
  return m_undo.empty() ? QString() : m_undo.back().name;
}

QString UndoStack::redoActionName() const { return m_redo.empty() ? QString() : m_redo.back().name; }

void UndoStack::closeGroup() {
  if (!m_open) return;
  m_open = false;
  if (!m_building.actions.empty()) m_undo.push_back(std::move(m_building));
  m_building = {};
  trim();
}

void UndoStack::run(std::deque<Group> &from, std::deque<Group> &to, bool &flag) {
  Group step = std::move(from.back());
  from.pop_back();
  m_cost -= step.cost;
  Group inverse{step.name, {}, 0};
  flag = true;
  m_inverse = &inverse;
  for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action) (*action)();
  m_inverse = nullptr;
  flag = false;
  if (!inverse.actions.empty()) to.push_back(std::move(inverse));
  trim();
}

void UndoStack::undo() {
  closeGroup();
  if (m_undo.empty() || m_inverse) return;
  run(m_undo, m_redo, m_undoing);
}

void UndoStack::redo() {
  closeGroup();
  if (m_redo.empty() || m_inverse) return;
  run(m_redo, m_undo, m_redoing);
}

void UndoStack::dropOldest(std::deque<Group> &steps) {
  // Taken off first: what its actions hold may be released by code that looks at the stack.
  Group oldest = std::move(steps.front());
  steps.pop_front();
  m_cost -= oldest.cost;
}

void UndoStack::trim() {
  while (m_undo.size() > m_limits.steps) dropOldest(m_undo);
  while (m_cost > m_limits.cost && m_undo.size() > 1) dropOldest(m_undo);
  while (m_cost > m_limits.cost && !m_redo.empty()) dropOldest(m_redo);
}

void UndoStack::removeAllActions() {
  // Moved out first, so that actions released here find the stack already empty.
  std::deque<Group> undo = std::move(m_undo);
  std::deque<Group> redo = std::move(m_redo);
  Group building = std::move(m_building);
  m_undo.clear();
  m_redo.clear();
  m_building = {};
  m_open = false;
  m_cost = 0;
}

}  // namespace Engine
