#include "StudioUndoManager.h"

void StudioUndoManager::registerUndo(Action action) {
  if (!action) return;
  if (m_inverse) {
    m_inverse->actions.push_back(std::move(action));
    return;
  }
  m_redo.clear();
  m_building.actions.push_back(std::move(action));
  m_open = true;
  if (m_eventDepth == 0) closeGroup();
}

void StudioUndoManager::setActionName(const QString &name) {
  if (m_inverse) m_inverse->name = name;
  else if (m_open) m_building.name = name;
  else if (!m_undo.empty()) m_undo.back().name = name;
}

QString StudioUndoManager::undoActionName() const {
  if (m_open) return m_building.name;
  return m_undo.empty() ? QString() : m_undo.back().name;
}

QString StudioUndoManager::redoActionName() const { return m_redo.empty() ? QString() : m_redo.back().name; }

void StudioUndoManager::closeGroup() {
  if (!m_open) return;
  m_open = false;
  if (!m_building.actions.empty()) m_undo.push_back(std::move(m_building));
  m_building = {};
}

void StudioUndoManager::run(std::vector<Group> &from, std::vector<Group> &to, bool &flag) {
  Group step = std::move(from.back());
  from.pop_back();
  Group inverse{step.name, {}};
  flag = true;
  m_inverse = &inverse;
  for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action) (*action)();
  m_inverse = nullptr;
  flag = false;
  if (!inverse.actions.empty()) to.push_back(std::move(inverse));
}

void StudioUndoManager::undo() {
  closeGroup();
  if (m_undo.empty() || m_inverse) return;
  run(m_undo, m_redo, m_undoing);
}

void StudioUndoManager::redo() {
  closeGroup();
  if (m_redo.empty() || m_inverse) return;
  run(m_redo, m_undo, m_redoing);
}

void StudioUndoManager::removeAllActions() {
  m_undo.clear();
  m_redo.clear();
  m_building = {};
  m_open = false;
}
