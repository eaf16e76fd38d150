#pragma once

#include "Engine/AnnotationTool.h"

#include <QWidget>

#include <functional>

class AnnotationEditorModel;
class AnnotationDockButton;
class AnnotationRedactionMenuButton;

// The floating capsule at the bottom of the annotation window: the drawing
// tools in five groups, the automatic redaction of sensitive text, and crop.
// It reads the window's model and calls it; every action first runs
// `onEditorAction`, the window's hook.
class AnnotationToolDock final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 46;

  AnnotationToolDock(AnnotationEditorModel &model, std::function<void()> onEditorAction, bool canCrop,
                     std::function<void()> onCrop, QWidget *parent = nullptr);

  void setCanCrop(bool canCrop);
  [[nodiscard]] AnnotationDockButton *toolButton(Engine::AnnotationTool tool) const;
  [[nodiscard]] AnnotationDockButton *cropButton() const { return m_crop; }
  [[nodiscard]] AnnotationRedactionMenuButton *redactionMenu() const { return m_redaction; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void refresh();

  AnnotationEditorModel &m_model;
  std::function<void()> m_onEditorAction;
  QList<QPair<Engine::AnnotationTool, AnnotationDockButton *>> m_tools;
  AnnotationRedactionMenuButton *m_redaction;
  AnnotationDockButton *m_crop;
};

// One round button of the dock: a symbol on a circle that carries the accent
// while selected and a light fill under the pointer.
class AnnotationDockButton final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kSide = 36;
  AnnotationDockButton(QString systemImage, QString title, QString help, std::function<void()> action,
                       QWidget *parent = nullptr);
  void setSelected(bool selected);
  [[nodiscard]] bool isSelected() const { return m_selected; }
  [[nodiscard]] QString title() const { return m_title; }
  // How far the hover look has come: 0 resting, 1 under the pointer.
  [[nodiscard]] double hoverProgress() const;
  // Runs the action as a click does (nothing while disabled).
  void click();
  [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  QString m_systemImage;
  QString m_title;
  std::function<void()> m_action;
  bool m_selected = false;
  bool m_pressed = false;
  class SpringAnimator *m_hover = nullptr;
};

// The wand: a pull-down of the two automatic redactions; a spinner while one runs.
class AnnotationRedactionMenuButton final : public QWidget {
  Q_OBJECT
public:
  explicit AnnotationRedactionMenuButton(std::function<void(Engine::AnnotationTool)> onChoose,
                                         QWidget *parent = nullptr);
  void setRunning(bool running);
  [[nodiscard]] bool isRunning() const { return m_running; }
  [[nodiscard]] QList<QAction *> entries() const { return m_entries; }
  [[nodiscard]] QSize sizeHint() const override { return {AnnotationDockButton::kSide, AnnotationDockButton::kSide}; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  std::function<void(Engine::AnnotationTool)> m_onChoose;
  QList<QAction *> m_entries;
  bool m_running = false;
  int m_spinnerStep = 0;
  class QTimer *m_spinner;
  class QMenu *m_menu;
};
