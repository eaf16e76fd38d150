#include "app/OwnWindowRegistrar.h"

#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Windows of the application's own classes, as the registrar tells them by their type.
class ShelfPanel final : public QWidget {
public:
  ShelfPanel() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {}
};

class HintBubble final : public QWidget {
public:
  HintBubble() : QWidget(nullptr, Qt::ToolTip) {}
};

enum class RegistrarMark { never, beforeShow, afterShow };

struct RegistrarCase {
  const char *name;
  std::function<std::unique_ptr<QObject>()> make;
  RegistrarMark mark;
  bool registered;
};

template <typename T> std::unique_ptr<QObject> makeWindow() { return std::make_unique<T>(); }

std::unique_ptr<QObject> makePopupMenu() {
  auto menu = std::make_unique<QMenu>();
  menu->addAction(QStringLiteral("Copy"));
  return menu;
}

std::unique_ptr<QObject> makeChildWidget() {
  auto parent = std::make_unique<QWidget>();
  (new QWidget(parent.get()))->setObjectName(QStringLiteral("subject"));
  return parent;
}

// The object a case shows and checks: the child named so, else what was made.
QObject *registrarSubject(QObject *made) {
  QObject *child = made->findChild<QObject *>(QStringLiteral("subject"));
  return child ? child : made;
}

void showSubject(QObject *object) {
  if (object->isWidgetType()) {
    auto *widget = static_cast<QWidget *>(object);
    widget->window()->show();
    widget->show();
  } else {
    static_cast<QWindow *>(object)->show();
  }
}

class OwnWindowRegistrarCases : public testing::TestWithParam<RegistrarCase> {
protected:
  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("registrar.json"))};
  PreviewWindowCaptureExclusion exclusion{defaults};
  OwnWindowRegistrar registrar{exclusion};
};

TEST_P(OwnWindowRegistrarCases, RegistersTheWindowWhenItShows) {
  registrar.install();
  const RegistrarCase &c = GetParam();
  const std::unique_ptr<QObject> made = c.make();
  QObject *window = registrarSubject(made.get());
  if (c.mark == RegistrarMark::beforeShow) AppWindowSharing::markOwnWindow(window);
  EXPECT_FALSE(exclusion.sharingType(window).has_value()) << "nothing is registered before it shows";
  showSubject(window);
  if (c.mark == RegistrarMark::afterShow) AppWindowSharing::markOwnWindow(window);
  EXPECT_EQ(exclusion.sharingType(window).has_value(), c.registered);
}

const RegistrarCase kRegistrarCases[] = {
    {"marked_dialog", makeWindow<QDialog>, RegistrarMark::beforeShow, true},
    {"unmarked_dialog", makeWindow<QDialog>, RegistrarMark::never, false},
    {"marked_popup_menu", makePopupMenu, RegistrarMark::beforeShow, true},
    {"unmarked_popup_menu", makePopupMenu, RegistrarMark::never, false},
    {"marked_qwindow", makeWindow<QWindow>, RegistrarMark::beforeShow, true},
    {"unmarked_qwindow", makeWindow<QWindow>, RegistrarMark::never, false},
    {"marked_qt_class_window", makeWindow<QWidget>, RegistrarMark::beforeShow, true},
    {"unmarked_qt_class_window", makeWindow<QWidget>, RegistrarMark::never, false},
    {"qt_class_window_marked_while_shown", makeWindow<QWidget>, RegistrarMark::afterShow, true},
    {"qwindow_marked_while_shown", makeWindow<QWindow>, RegistrarMark::afterShow, true},
    {"own_class_window", makeWindow<ShelfPanel>, RegistrarMark::never, true},
    {"own_class_tool_tip", makeWindow<HintBubble>, RegistrarMark::never, false},
    {"marked_child_widget", makeChildWidget, RegistrarMark::beforeShow, false},
};
INSTANTIATE_TEST_SUITE_P(Windows, OwnWindowRegistrarCases, testing::ValuesIn(kRegistrarCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(OwnWindowRegistrar, RegistersTheOwnWindowsAlreadyShownWhenInstalled) {
  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("registrar-late.json"))};
  PreviewWindowCaptureExclusion exclusion{defaults};
  ShelfPanel panel;
  QWindow marked;
  QWindow unmarked;
  AppWindowSharing::markOwnWindow(&marked);
  panel.show();
  marked.show();
  unmarked.show();
  OwnWindowRegistrar registrar{exclusion};
  registrar.install();
  const QList<QObject *> registered = exclusion.registeredWindows();
  EXPECT_TRUE(registered.contains(&panel));
  EXPECT_TRUE(registered.contains(&marked));
  EXPECT_FALSE(registered.contains(&unmarked));
}

// A marked dialog is registered, yet a capture keeps it on the screen while
// the other windows leave.
TEST(OwnWindowRegistrar, AMarkedDialogStaysWhileTheOtherWindowsAreHidden) {
  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("registrar-dialog.json"))};
  PreviewWindowCaptureExclusion exclusion{defaults};
  OwnWindowRegistrar registrar{exclusion};
  registrar.install();
  ShelfPanel panel;
  QDialog dialog;
  AppWindowSharing::markOwnWindow(&dialog);
  panel.show();
  dialog.show();
  ASSERT_TRUE(exclusion.sharingType(&dialog).has_value());
  {
    const auto hidden = exclusion.hideForCapture();
    EXPECT_FALSE(hidden.isEmpty());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(dialog.isVisible());
  }
  EXPECT_TRUE(panel.isVisible());
}

// A window of ours shown while a capture runs never reaches the screen (its
// native window stays hidden) though it counts as shown, and gets there once
// the capture ends; a pop-up, which holds the pointer while open, is let be.
TEST(OwnWindowRegistrar, AWindowShownDuringACaptureReachesTheScreenOnlyAfterIt) {
  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("registrar-held.json"))};
  PreviewWindowCaptureExclusion exclusion{defaults};
  OwnWindowRegistrar registrar{exclusion};
  registrar.install();
  ShelfPanel tab;
  ShelfPanel notice;
  const std::unique_ptr<QObject> menu = makePopupMenu();
  auto *popup = static_cast<QMenu *>(menu.get());
  AppWindowSharing::markOwnWindow(popup);
  const auto onScreen = [](QWidget &window) { return window.windowHandle() && window.windowHandle()->isVisible(); };
  tab.show();
  ASSERT_TRUE(onScreen(tab));
  {
    const auto hidden = exclusion.hideForCapture();
    ASSERT_FALSE(onScreen(tab));
    tab.show();
    notice.show();
    popup->popup(QPoint(10, 10));
    EXPECT_TRUE(tab.isVisible());
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(onScreen(tab));
    EXPECT_FALSE(onScreen(notice));
    EXPECT_TRUE(onScreen(*popup));
    popup->hide();
  }
  EXPECT_TRUE(onScreen(tab));
  EXPECT_TRUE(onScreen(notice));
  // Later showings are ordinary.
  notice.hide();
  notice.show();
  EXPECT_TRUE(onScreen(notice));
}

}  // namespace
