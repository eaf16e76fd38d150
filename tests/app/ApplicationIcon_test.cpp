#include "app/ApplicationIcon.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kIconPath = QStringLiteral(":/icons/glimmora.svg");

struct IconCase {
  const char *name;
  Qt::WindowFlags flags;
  bool setsIcon;
};

class ApplicationIconCases : public testing::TestWithParam<IconCase> {};

// The floating panels show without the icon; the first window of the task
// bar brings it, for the windows shown before it too.
TEST_P(ApplicationIconCases, TheFirstTaskBarWindowBringsTheIcon) {
  QApplication::setWindowIcon(QIcon());
  ApplicationIcon icon(kIconPath);
  QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  panel.show();
  EXPECT_TRUE(QApplication::windowIcon().isNull()) << "a floating panel needs no icon";

  QWidget window(nullptr, GetParam().flags);
  window.show();
  EXPECT_EQ(!QApplication::windowIcon().isNull(), GetParam().setsIcon);
  if (GetParam().setsIcon) {
    EXPECT_FALSE(QApplication::windowIcon().pixmap(32).isNull()) << "the icon draws";
    EXPECT_EQ(panel.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey()) << "shown before, it takes it up";
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ApplicationIconCases,
                         testing::Values(IconCase{"mainWindow", Qt::Window, true},
                                         IconCase{"dialog", Qt::Dialog, true},
                                         IconCase{"toolWindow", Qt::Tool, false},
                                         IconCase{"toolTip", Qt::ToolTip, false},
                                         IconCase{"popup", Qt::Popup, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A child widget shown inside a window is no window of its own.
TEST(ApplicationIcon, ChildWidgetsShowingBringNoIcon) {
  QApplication::setWindowIcon(QIcon());
  ApplicationIcon icon(kIconPath);
  QWidget panel(nullptr, Qt::Tool);
  auto *child = new QWidget(&panel);
  panel.show();
  child->hide();
  child->show();
  EXPECT_TRUE(QApplication::windowIcon().isNull());
}

}  // namespace
