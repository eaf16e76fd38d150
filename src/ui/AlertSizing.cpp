#include "AlertSizing.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace AlertSizing {

namespace {

int availableWidth(const QWidget &widget) {
  const QWidget *anchor = widget.parentWidget() ? widget.parentWidget()->window() : &widget;
  QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().width() - 2 * kScreenMargin : 800;
}

}  // namespace

int fieldWidth(const QLineEdit &field) {
  return QFontMetrics(field.font()).horizontalAdvance(field.text()) + kFieldChrome;
}

int titleWidth(const QMessageBox &box) {
  // Title bars draw in a bold face of about the application's size.
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleChrome;
}

void fit(QMessageBox &box, QLineEdit *field) {
  const int limit = availableWidth(box);
  auto *grid = qobject_cast<QGridLayout *>(box.layout());
  // The field sits in the text's column, right of the icon's.
  const int iconColumn = grid && grid->columnCount() > 1 && grid->cellRect(0, 0).isValid() ? grid->cellRect(0, 0).width() : 0;
  const QMargins margins = box.contentsMargins() + (grid ? grid->contentsMargins() : QMargins());
  const int around = margins.left() + margins.right() + iconColumn + (grid ? grid->horizontalSpacing() : 0) + 48;
  int wanted = titleWidth(box);
  if (field) {
    const int text = std::min(fieldWidth(*field), limit - around);
    field->setMinimumWidth(std::max(field->minimumWidth(), text));
    wanted = std::max(wanted, text + around);
  }
  wanted = std::min(wanted, limit);
  // A message box computes its own width when shown; a spacer across the
  // bottom of its grid is the one input it honours.
  if (grid) grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1, grid->columnCount());
  box.setMinimumWidth(wanted);
}

}  // namespace AlertSizing
