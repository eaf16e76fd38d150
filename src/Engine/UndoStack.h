#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

namespace Engine {

// An undo stack of an editor window; a window may keep one per kind of step, as
// the annotation editor does for its crops. An undo step is a group of actions;
// an action restores a value through the same operation that changed it, which
// registers the inverse action: registered while undoing it becomes the redo
// step, while redoing the undo step. Registrations made within one Event (a
// user action, however many operations it runs) form one step; outside an event
// each registration is a step of its own. A registration at any other time than
// undoing or redoing clears the redo steps.
//
// A step may carry a cost (what its actions keep alive, in bytes). Beyond the
// limits the oldest steps go, undo steps first and redo steps when the undo
// side is down to its newest step, which stays whatever it costs; a step's
// actions are destroyed when it goes, and with them what they hold.
// GUI thread only.
class UndoStack {
public:
  using Action = std::function<void()>;

  struct Limits {
    std::size_t steps = std::numeric_limits<std::size_t>::max();  // undo steps kept
    std::size_t cost = std::numeric_limits<std::size_t>::max();   // bytes, undo and redo steps together
  };

  // One user action: everything registered while it lives is one step.
  class Event {
  public:
    explicit Event(UndoStack &stack) : m_stack(stack) { ++m_stack.m_eventDepth; }
    ~Event() {
      if (--m_stack.m_eventDepth == 0) m_stack.closeGroup();
    }
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

  private:
    UndoStack &m_stack;
  };

  UndoStack() = default;
  explicit UndoStack(Limits limits) : m_limits(limits) {}
  UndoStack(const UndoStack &) = delete;
  UndoStack &operator=(const UndoStack &) = delete;

  // `cost` is added to the step the action joins.
  void registerUndo(Action action, std::size_t cost = 0);
  // Names the step being built, or else the newest undo step.
  void setActionName(const QString &name);

  [[nodiscard]] bool canUndo() const { return !m_undo.empty() || m_open; }
  [[nodiscard]] bool canRedo() const { return !m_redo.empty(); }
  [[nodiscard]] QString undoActionName() const;
  [[nodiscard]] QString redoActionName() const;
  [[nodiscard]] bool isUndoing() const { return m_undoing; }
  [[nodiscard]] bool isRedoing() const { return m_redoing; }
  [[nodiscard]] std::size_t undoCount() const { return m_undo.size() + (m_open ? 1 : 0); }
  [[nodiscard]] std::size_t redoCount() const { return m_redo.size(); }
  // What every step together costs.
  [[nodiscard]] std::size_t cost() const { return m_cost; }
  [[nodiscard]] const Limits &limits() const { return m_limits; }

  void undo();
  void redo();
  void removeAllActions();

private:
  struct Group {
    QString name;
    std::vector<Action> actions;
    std::size_t cost = 0;
  };

  void closeGroup();
  // Runs a step's actions last first, collecting what they register into the opposite stack.
  void run(std::deque<Group> &from, std::deque<Group> &to, bool &flag);
  void dropOldest(std::deque<Group> &steps);
  // Drops the oldest steps beyond the limits.
  void trim();

  Limits m_limits;
  std::deque<Group> m_undo;
  std::deque<Group> m_redo;
  Group m_building;
  std::size_t m_cost = 0;
  bool m_open = false;
  int m_eventDepth = 0;
  bool m_undoing = false;
  bool m_redoing = false;
  // The step that undoing or redoing builds.
  Group *m_inverse = nullptr;
};

}  // namespace Engine
