#pragma once

#include "ui/DynamicColor.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

#include <gtest/gtest.h>

class QWidget;

namespace rendersheet {

// One state of a control, set up on a freshly made control before it is drawn.
struct State {
  QString name;
  std::function<void(QWidget *control)> apply;
};

// The usual states of a button-like control.
State atRest();
State hovered();   // the pointer over it
State pressed();   // held down (and hovered)
State disabled();  // disabled by its surroundings

// Makes the control for every state in light and dark, each on a stage of
// `ground` (`stageSize`, or the control's size hint with a margin), and
// writes the sheet as <name>.png into the test output folder "ui".
// `make` builds the control inside the given stage.
QImage render(const QString &name, const std::function<QWidget *(QWidget *stage)> &make, const QList<State> &states,
              const DynamicColor &ground, QSize stageSize = {});

// Renders the sheet as render() does and compares it with its reference
// "tests/data/references/ui/<name>.png" (UPDATE_REFERENCES=1 writes it).
// Antialiased edges and text may differ a little between machines.
[[nodiscard]] testing::AssertionResult check(const QString &name, const std::function<QWidget *(QWidget *stage)> &make,
                                             const QList<State> &states, const DynamicColor &ground,
                                             QSize stageSize = {});

// Sends the pointer into `widget` the way the window system would.
void hover(QWidget *widget);

}  // namespace rendersheet
