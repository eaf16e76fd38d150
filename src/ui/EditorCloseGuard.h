#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMessageBox;

// Protects an editor window with unsaved work. While attached, it keeps the
// window's modified mark in step with the owner's unsaved state and intercepts
// closing: while the owner reports unsaved changes a close is refused and a
// sheet asks whether to save, discard (or, for a recording that was never
// saved, delete) or cancel. The owner does the work in onDecision and then
// calls `proceed`, which closes the window without asking again; an owner
// whose save failed does not call it and the window stays open.
//
// Owners: set the callbacks and attach() when the window is known, call
// refreshDocumentEdited() whenever the unsaved state may have changed, and
// detach() when the content goes away. The window title needs the "[*]"
// placeholder to show the modified mark. GUI thread only.
//
// Quitting asks every attached guard's window in turn (confirmQuit).
class EditorCloseGuard final : public QObject {
  Q_OBJECT
public:
  // The prompt reports only save, discard and deleteProject; a cancelled
  // prompt reports nothing, so cancel never reaches onDecision from here.
  enum class Decision { save, discard, deleteProject, cancel };
  using Proceed = std::function<void()>;

  explicit EditorCloseGuard(QObject *parent = nullptr);
  ~EditorCloseGuard() override;

  // The owner's answers, asked afresh every time they are needed. Each has a
  // default that detach() restores: no unsaved changes, closing allowed, no
  // delete offer, an empty name, and a decision handler that proceeds at once.
  void setHasUnsavedChanges(std::function<bool()> callback);
  void setCanClose(std::function<bool()> callback);
  void setOffersDelete(std::function<bool()> callback);
  void setProjectName(std::function<QString()> callback);
  void setOnDecision(std::function<void(Decision, Proceed)> callback);

  // Starts guarding `window` (none: detach). Attaching again to the same
  // window changes nothing; attaching to another releases the first.
  void attach(QWidget *window);
  // Stops guarding and restores the callbacks and flags to their defaults.
  void detach();
  // Copies the owner's unsaved state to the window's modified mark.
  void refreshDocumentEdited();

  [[nodiscard]] QWidget *attachedWindow() const { return m_window; }
  [[nodiscard]] bool isPrompting() const { return m_isPrompting; }
  [[nodiscard]] bool isCloseApproved() const { return m_isCloseApproved; }
  // The prompt on screen, if any.
  [[nodiscard]] QMessageBox *prompt() const;

  // The texts of the prompt for the owner's current answers.
  [[nodiscard]] QString promptMessage() const;
  [[nodiscard]] QString promptInformativeText() const;

  // The application's quit sequence: asks each attached guard's window, one
  // after another in the order they were attached, as a close would. A window
  // with unsaved changes shows its prompt (brought to the front); the sequence
  // moves on once the owner lets that window close, or at once when it had
  // nothing to save. `done(false)` ends it as soon as a window may not close
  // or its prompt is cancelled; `done(true)` when every window agreed. When an
  // owner never lets its window close (a failed save), `done` is never called;
  // a later call starts a new sequence in place of the old one.
  static void confirmQuit(std::function<void(bool mayQuit)> done);
  // The guards currently attached to a window, in attach order.
  [[nodiscard]] static QList<EditorCloseGuard *> attachedGuards();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  class QuitRun;
  friend class QuitRun;

  void resetCallbacks();
  void detachFromWindow();
  void present();
  void answer(int buttonIndex);
  // Runs after the user answered (true: a decision that may close; false: cancelled).
  void notifyQuit(bool decided);

  std::function<bool()> m_hasUnsavedChanges;
  std::function<bool()> m_canClose;
  std::function<bool()> m_offersDelete;
  std::function<QString()> m_projectName;
  std::function<void(Decision, Proceed)> m_onDecision;
  QPointer<QWidget> m_window;
  QPointer<QMessageBox> m_prompt;
  bool m_isPrompting = false;
  bool m_isCloseApproved = false;
  bool m_closingNow = false;    // the owner's proceed is closing the window
  bool m_closeAllowed = false;  // a close event went through; its hide means the window closed
  // The quit sequence waiting on this window: true once it may close, false when cancelled.
  std::function<void(bool)> m_quitWaiter;
};
