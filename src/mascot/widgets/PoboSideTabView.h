#pragma once

#include "mascot/SideTabLayout.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

struct PoboEnvironment;
class PoboPanelView;
class PoboSprites;
class PoboSideTabModel;
class QTimer;

// The rest pill: a thin rounded strip flush with the screen edge, green, red
// while a recording runs or is paused; the whole 30 x 64 is the button.
// A file dragged over it opens the panel, whose drop zone takes the drop.
class PoboTabRest final : public QAbstractButton {
  Q_OBJECT
public:
  PoboTabRest(PoboSideTabModel &model, const PoboEnvironment &world, QWidget *parent = nullptr);
  [[nodiscard]] QPainterPath pillShape() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;

private:
  PoboSideTabModel &m_model;
  const PoboEnvironment &m_world;
};

// The hover tab: "Open Glimmora" on a glass capsule beside the waving mascot.
class PoboTabHover final : public QWidget {
  Q_OBJECT
public:
  PoboTabHover(PoboSideTabModel &model, PoboSprites &sprites, QWidget *parent = nullptr);
  [[nodiscard]] QRectF capsuleRect() const;
  [[nodiscard]] QRectF pictureRect() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  PoboSideTabModel &m_model;
  PoboSprites &m_sprites;
};

// The side tab's content: the rest pill, the hover tab or the quick panel,
// by phase, hugging the right edge; the entering one slides in from the edge.
class PoboSideTabView final : public QWidget {
  Q_OBJECT
public:
  PoboSideTabView(PoboSideTabModel &model, const PoboEnvironment &world, PoboSprites &sprites, QWidget *parent = nullptr);

  [[nodiscard]] PoboPanelView *panelView() const { return m_panel; }
  [[nodiscard]] PoboTabRest *rest() const { return m_rest; }
  [[nodiscard]] PoboTabHover *hover() const { return m_hover; }
  // Shows the content of the model's phase; animated unless told otherwise.
  void showPhase(bool animate);
  // Runs after every step of a slide and at its end.
  std::function<void()> onLayout;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void layoutContent();

  PoboSideTabModel &m_model;
  const PoboEnvironment &m_world;
  PoboSprites &m_sprites;
  PoboTabRest *m_rest;
  PoboTabHover *m_hover;
  QPointer<PoboPanelView> m_panel;
  PoboSideTabPhase m_shown = PoboSideTabPhase::rest;
  double m_slideStart = 0;
  double m_slideDistance = 0;
  QTimer *m_slideTimer;
};
