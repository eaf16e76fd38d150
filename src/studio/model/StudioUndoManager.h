#pragma once

#include <QString>

#include <functional>
#include <vector>

// The Studio window's own undo stack. An undo step is a group of actions; an
// action restores a value through the same operation that changed it, which
// registers the inverse action: registered while undoing it becomes the redo
// step, while redoing the undo step. Registrations made within one Event (a
// user action, however many operations it runs) form one step; outside an
// event each registration is a step of its own. A registration at any other
// time than undoing or redoing clears the redo steps. GUI thread only.
class StudioUndoManager {
public:
  using Action = std::function<void()>;

  // One user action: everything registered while it lives is one step.
  class Event {
  public:
    explicit Event(StudioUndoManager &manager) : m_manager(manager) { ++m_manager.m_eventDepth; }
    ~Event() {
      if (--m_manager.m_eventDepth == 0) m_manager.closeGroup();
    }
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

  private:
    StudioUndoManager &m_manager;
  };

  void registerUndo(Action action);
  // Names the step being built.
  void setActionName(const QString &name);

  [[nodiscard]] bool canUndo() const { return !m_undo.empty() || m_open; }
  [[nodiscard]] bool canRedo() const { return !m_redo.empty(); }
  [[nodiscard]] QString undoActionName() const;
  [[nodiscard]] QString redoActionName() const;
  [[nodiscard]] bool isUndoing() const { return m_undoing; }
  [[nodiscard]] bool isRedoing() const { return m_redoing; }
  [[nodiscard]] std::size_t undoCount() const { return m_undo.size() + (m_open ? 1 : 0); }
  [[nodiscard]] std::size_t redoCount() const { return m_redo.size(); }

  void undo();
  void redo();
  void removeAllActions();

private:
  struct Group {
    QString name;
    std::vector<Action> actions;
  };

  void closeGroup();
  // Runs a step's actions last first, collecting what they register into the opposite stack.
  void run(std::vector<Group> &from, std::vector<Group> &to, bool &flag);

  std::vector<Group> m_undo;
  std::vector<Group> m_redo;
  Group m_building;
  bool m_open = false;
  int m_eventDepth = 0;
  bool m_undoing = false;
  bool m_redoing = false;
  // The step that undoing or redoing builds.
  Group *m_inverse = nullptr;
};
