#include "desktop/PreviewWindowCaptureExclusion.h"

#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using SharingType = PreviewWindowCaptureExclusion::SharingType;

class PreviewWindowCaptureExclusionTest : public testing::Test {
protected:
  void includeAppWindows(bool on) { defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), on); }

  UserDefaults defaults{testsupport::freshSandboxFile(QStringLiteral("exclusion.json"))};
  PreviewWindowCaptureExclusion exclusion{defaults};
};

TEST_F(PreviewWindowCaptureExclusionTest, AFreshInstallationLeavesEveryWindowOut) {
  QWindow shelf;
  QWidget library;
  exclusion.registerWindow(&shelf);
  exclusion.registerWindow(&library);
  EXPECT_EQ(exclusion.sharingType(&shelf), SharingType::none);
  EXPECT_EQ(exclusion.sharingType(&library), SharingType::none);
  EXPECT_EQ(exclusion.registeredWindows(), (QList<QObject *>{&shelf, &library}));
}

TEST_F(PreviewWindowCaptureExclusionTest, TheSettingTakesEffectAsItChangesAndForNewWindows) {
  QWindow shelf;
  exclusion.registerWindow(&shelf);
  includeAppWindows(true);
  EXPECT_EQ(exclusion.sharingType(&shelf), SharingType::readOnly);
  QWindow later;
  exclusion.registerWindow(&later);
  EXPECT_EQ(exclusion.sharingType(&later), SharingType::readOnly);
  // Another key leaves the windows as they are.
  defaults.setBool(QStringLiteral("showMenuBarIcon"), false);
  EXPECT_EQ(exclusion.sharingType(&shelf), SharingType::readOnly);
  includeAppWindows(false);
  EXPECT_EQ(exclusion.sharingType(&shelf), SharingType::none);
  EXPECT_EQ(exclusion.sharingType(&later), SharingType::none);
}

// A window marked never shared (the mascot's) stays out whatever the setting
// says, and is hidden for a capture while the others stay.
TEST_F(PreviewWindowCaptureExclusionTest, AWindowNeverSharedStaysOutWhateverTheSetting) {
  QWidget shelf;
  QWidget pet;
  AppWindowSharing::markNeverShared(&pet);
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(&pet));
  includeAppWindows(true);
  shelf.show();
  pet.show();
  exclusion.registerWindow(&shelf);
  exclusion.registerWindow(&pet);
  EXPECT_EQ(exclusion.sharingType(&shelf), SharingType::readOnly);
  EXPECT_EQ(exclusion.sharingType(&pet), SharingType::none);
  EXPECT_EQ(exclusion.sharingFor(&pet), SharingType::none);
  {
    const auto hidden = exclusion.hideForCapture();
    EXPECT_TRUE(shelf.isVisible());
    EXPECT_FALSE(pet.isVisible());
  }
  EXPECT_TRUE(pet.isVisible());
  // The setting flipped either way leaves it out.
  includeAppWindows(false);
  includeAppWindows(true);
  EXPECT_EQ(exclusion.sharingType(&pet), SharingType::none);
  EXPECT_EQ(exclusion.sharingType(&shelf), SharingType::readOnly);
}

TEST_F(PreviewWindowCaptureExclusionTest, RegistersAWindowOnceAndForgetsItWhenItGoes) {
  auto panel = std::make_unique<QWindow>();
  QWindow other;
  exclusion.registerWindow(panel.get());
  exclusion.registerWindow(panel.get());
  exclusion.registerWindow(&other);
  EXPECT_EQ(exclusion.registeredWindows().size(), 2);
  const QObject *gone = panel.get();
  panel.reset();
  EXPECT_EQ(exclusion.registeredWindows(), QList<QObject *>{&other});
  EXPECT_FALSE(exclusion.sharingType(gone).has_value());
  // Objects that are not windows are not taken.
  QObject plain;
  exclusion.registerWindow(&plain);
  exclusion.registerWindow(nullptr);
  EXPECT_EQ(exclusion.registeredWindows().size(), 1);
}

TEST_F(PreviewWindowCaptureExclusionTest, HidesTheVisibleExcludedWindowsForACaptureAndShowsThemAgain) {
  QWidget shelf;
  QWindow bar;
  QWidget closedPanel;
  shelf.show();
  bar.show();
  exclusion.registerWindow(&shelf);
  exclusion.registerWindow(&bar);
  exclusion.registerWindow(&closedPanel);
  {
    auto hidden = exclusion.hideForCapture();
    EXPECT_FALSE(hidden.isEmpty());
    EXPECT_FALSE(shelf.isVisible());
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(closedPanel.isVisible());
  }
  EXPECT_TRUE(shelf.isVisible());
  EXPECT_TRUE(bar.isVisible());
  // A window that was not shown stays hidden.
  EXPECT_FALSE(closedPanel.isVisible());
  // With the setting on, the same windows stay.
  includeAppWindows(true);
  {
    const auto hidden = exclusion.hideForCapture();
    EXPECT_TRUE(hidden.isEmpty());
    EXPECT_TRUE(shelf.isVisible());
    EXPECT_TRUE(bar.isVisible());
  }
}

// A dialog waits for its answer: a capture taken over it neither hides nor ends it.
TEST_F(PreviewWindowCaptureExclusionTest, ACaptureNeverHidesOrEndsADialog) {
  QWidget editor;
  editor.show();
  exclusion.registerWindow(&editor);
  auto *chooser = new QFileDialog(&editor, QStringLiteral("Choose Save Location"));
  chooser->setOption(QFileDialog::DontUseNativeDialog);
  auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("The screenshot could not be saved"), QString());
  QDialog plain;
  plain.setWindowModality(Qt::ApplicationModal);
  QWindow modalWindow;
  modalWindow.setModality(Qt::WindowModal);
  int answers = 0;
  for (QDialog *dialog : {static_cast<QDialog *>(chooser), static_cast<QDialog *>(alert), &plain}) {
    QObject::connect(dialog, &QDialog::finished, [&answers] { ++answers; });
    exclusion.registerWindow(dialog);
    dialog->open();
  }
  modalWindow.show();
  exclusion.registerWindow(&modalWindow);
  {
    const auto hidden = exclusion.hideForCapture();
    EXPECT_FALSE(editor.isVisible()) << "the window under the dialogs leaves";
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(plain.isVisible());
    EXPECT_TRUE(modalWindow.isVisible());
  }
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(answers, 0) << "no dialog was answered for the user";
  EXPECT_TRUE(chooser->isVisible());
  delete alert;
}

// The tool is told which windows leave, and where they were, only when every
// hidden window can be told: one it does not know of could still be shown.
TEST_F(PreviewWindowCaptureExclusionTest, TellsWhereTheHiddenWindowsWereOnlyWhenAllCanBeTold) {
  includeAppWindows(false);
  QWindow bar;
  bar.setGeometry(QRect(30, 40, 300, 50));
  bar.show();
  QWindow closed;
  exclusion.registerWindow(&bar);
  exclusion.registerWindow(&closed);
  {
    const auto hidden = exclusion.hideForCapture();
    ASSERT_TRUE(hidden.leftWindows().has_value());
    EXPECT_EQ(*hidden.leftWindows(), (QList<LeftWindow>{{quint32(bar.winId()), bar.frameGeometry()}}));
  }

  QWidget shelf;
  shelf.show();
  exclusion.registerWindow(&shelf);
  {
    const auto hidden = exclusion.hideForCapture();
    EXPECT_FALSE(hidden.isEmpty());
    EXPECT_EQ(hidden.leftWindows(), std::nullopt);
  }

  // The application tells widgets.
  exclusion.describeWindow = [&](const QObject *window) -> std::optional<LeftWindow> {
    if (window == &shelf) return LeftWindow{77, QRect(1, 2, 3, 4)};
    return LeftWindow{quint32(bar.winId()), QRect(5, 6, 7, 8)};
  };
  {
    const auto hidden = exclusion.hideForCapture();
    ASSERT_TRUE(hidden.leftWindows().has_value());
    EXPECT_EQ(hidden.leftWindows()->size(), 2);
    EXPECT_TRUE(hidden.leftWindows()->contains(LeftWindow{77, QRect(1, 2, 3, 4)}));
  }

  includeAppWindows(true);
  EXPECT_EQ(exclusion.hideForCapture().leftWindows(), std::nullopt);
}

// A capture of one display leaves the windows on another where they are; a
// window that meets the display, or that cannot be told, leaves.
TEST_F(PreviewWindowCaptureExclusionTest, ACaptureHidesOnlyTheWindowsThatMeetItsArea) {
  QWindow onDisplay, beside, edge, untold;
  for (QWindow *window : {&onDisplay, &beside, &edge, &untold}) {
    window->show();
    exclusion.registerWindow(window);
  }
  const QRect display(0, 0, 1920, 1080);
  const QHash<const QObject *, QRect> frames{{&onDisplay, QRect(1700, 0, 216, 1080)},
                                             {&beside, QRect(1920, 100, 400, 300)},
                                             {&edge, QRect(1919, 500, 300, 200)}};
  exclusion.describeWindow = [&](const QObject *window) -> std::optional<LeftWindow> {
    if (!frames.contains(window)) return std::nullopt;
    return LeftWindow{quint32(static_cast<const QWindow *>(window)->winId()), frames.value(window)};
  };
  {
    const auto hidden = exclusion.hideForCapture(display);
    EXPECT_FALSE(onDisplay.isVisible());
    EXPECT_FALSE(edge.isVisible()) << "one column on the display is enough";
    EXPECT_FALSE(untold.isVisible());
    EXPECT_TRUE(beside.isVisible());
    EXPECT_EQ(hidden.leftWindows(), std::nullopt) << "an untold window leaves nothing to tell";
  }
  EXPECT_TRUE(onDisplay.isVisible());
  EXPECT_TRUE(untold.isVisible());

  untold.hide();
  {
    const auto hidden = exclusion.hideForCapture(display);
    ASSERT_TRUE(hidden.leftWindows().has_value());
    EXPECT_EQ(hidden.leftWindows()->size(), 2);
    EXPECT_TRUE(beside.isVisible());
  }
  // Beyond every display nothing meets, and nothing leaves.
  EXPECT_TRUE(exclusion.hideForCapture(QRect(5000, 0, 100, 100)).isEmpty());
  // Without an area, as for a selection, every window leaves.
  {
    const auto hidden = exclusion.hideForCapture();
    EXPECT_FALSE(beside.isVisible());
    EXPECT_FALSE(onDisplay.isVisible());
  }
  EXPECT_TRUE(beside.isVisible());
}

// A capture runs from hideForCapture() until its windows come back, also when
// it hid none; the end is told once, when the last of overlapping captures ends.
TEST_F(PreviewWindowCaptureExclusionTest, ACaptureRunsUntilItsWindowsComeBackAndItsEndIsToldOnce) {
  int ends = 0;
  QObject::connect(&exclusion, &PreviewWindowCaptureExclusion::captureEnded, [&] { ++ends; });
  EXPECT_FALSE(exclusion.isCapturing());
  {
    auto nothingHidden = exclusion.hideForCapture();
    ASSERT_TRUE(nothingHidden.isEmpty());
    EXPECT_TRUE(exclusion.isCapturing());
  }
  EXPECT_FALSE(exclusion.isCapturing());
  EXPECT_EQ(ends, 1);

  QWindow shelf;
  shelf.show();
  exclusion.registerWindow(&shelf);
  auto first = exclusion.hideForCapture();
  auto second = exclusion.hideForCapture();
  // Handed on, a capture is still one.
  PreviewWindowCaptureExclusion::HiddenWindows moved(std::move(first));
  PreviewWindowCaptureExclusion::HiddenWindows assigned;
  assigned = std::move(moved);
  moved.restore();
  EXPECT_TRUE(exclusion.isCapturing());
  assigned.restore();
  assigned.restore();
  EXPECT_TRUE(exclusion.isCapturing()) << "the second still runs";
  EXPECT_EQ(ends, 1);
  second.restore();
  EXPECT_FALSE(exclusion.isCapturing());
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(shelf.isVisible());
}

// What the application's way of keeping a window off the screen was told:
// the windows off it now, and every call in order.
struct OffScreenRecord {
  QList<QObject *> off;
  QStringList calls;
  std::function<bool(QObject *, bool)> hook() {
    return [this](QObject *window, bool takeOff) {
      calls << window->objectName() + (takeOff ? QStringLiteral(" off") : QStringLiteral(" back"));
      if (takeOff) {
        off.append(window);
      } else {
        off.removeAll(window);
      }
      return true;
    };
  }
};

// A window of ours that shows while a capture runs (new, or shown again by an
// owner that keeps it up) stays off the screen until the last capture has
// ended, and comes back before the end is told.
TEST_F(PreviewWindowCaptureExclusionTest, AWindowShownDuringACaptureStaysOffTheScreenUntilTheLastEnds) {
  OffScreenRecord record;
  exclusion.keepOffScreen = record.hook();
  QWidget tab, notice, closed;
  tab.setObjectName(QStringLiteral("tab"));
  notice.setObjectName(QStringLiteral("notice"));
  tab.show();
  exclusion.registerWindow(&tab);
  exclusion.registerWindow(&closed);

  auto first = exclusion.hideForCapture();
  ASSERT_FALSE(tab.isVisible());
  tab.show();  // its owner's tick
  notice.show();
  exclusion.registerWindow(&notice);  // as the application registers a window when it shows
  EXPECT_TRUE(tab.isVisible()) << "its owner still sees it shown";
  EXPECT_EQ(record.off, (QList<QObject *>{&tab, &notice}));
  EXPECT_EQ(exclusion.heldBackWindows(), (QList<QObject *>{&tab, &notice}));
  tab.show();
  exclusion.registerWindow(&tab);
  EXPECT_EQ(record.calls, (QStringList{QStringLiteral("tab off"), QStringLiteral("notice off")})) << "once each";

  // A second capture hides what the first kept off; the tab, given back by
  // the first while the second runs, stays off until that one ends.
  QStringList order;
  QObject::connect(&exclusion, &PreviewWindowCaptureExclusion::captureEnded,
                   [&] { order << QStringLiteral("tab ") + (record.off.contains(&tab) ? "off" : "back"); });
  auto second = exclusion.hideForCapture();
  EXPECT_FALSE(notice.isVisible());
  EXPECT_TRUE(record.off.isEmpty()) << "hidden now, not kept off";
  first.restore();
  EXPECT_TRUE(tab.isVisible());
  EXPECT_EQ(record.off, QList<QObject *>{&tab});
  EXPECT_TRUE(order.isEmpty());
  second.restore();
  EXPECT_TRUE(record.off.isEmpty());
  EXPECT_TRUE(exclusion.heldBackWindows().isEmpty());
  EXPECT_EQ(order, QStringList{QStringLiteral("tab back")}) << "back before the end is told, once";
  EXPECT_TRUE(tab.isVisible());
  EXPECT_TRUE(notice.isVisible());
  EXPECT_FALSE(closed.isVisible());
}

// Only what could be in the picture is kept off: never a dialog, nothing the
// setting lets in, nothing beside the display captured; and one its owner
// hides meanwhile is let go, to show as usual the next time.
TEST_F(PreviewWindowCaptureExclusionTest, KeepsOffTheScreenOnlyWhatCouldBeInThePicture) {
  OffScreenRecord record;
  exclusion.keepOffScreen = record.hook();
  QWidget onDisplay, beside, untold, dialog, hiddenAgain;
  dialog.setWindowModality(Qt::ApplicationModal);
  for (QWidget *window : {&onDisplay, &beside, &untold, &dialog, &hiddenAgain}) exclusion.registerWindow(window);
  const QHash<const QObject *, QRect> frames{{&onDisplay, QRect(1700, 0, 216, 1080)},
                                             {&beside, QRect(1920, 100, 400, 300)},
                                             {&hiddenAgain, QRect(10, 10, 100, 100)}};
  exclusion.describeWindow = [&](const QObject *window) -> std::optional<LeftWindow> {
    if (!frames.contains(window)) return std::nullopt;
    return LeftWindow{1, frames.value(window)};
  };
  {
    const auto hidden = exclusion.hideForCapture(QRect(0, 0, 1920, 1080));
    for (QWidget *window : {&onDisplay, &beside, &untold, &dialog, &hiddenAgain}) window->show();
    EXPECT_EQ(record.off, (QList<QObject *>{&onDisplay, &untold, &hiddenAgain}));
    hiddenAgain.hide();
    EXPECT_FALSE(record.off.contains(&hiddenAgain));
  }
  EXPECT_FALSE(hiddenAgain.isVisible()) << "what its owner hid stays hidden";
  EXPECT_TRUE(record.off.isEmpty());
  for (QWidget *window : {&onDisplay, &beside, &untold, &dialog}) window->hide();

  includeAppWindows(true);
  const auto hidden = exclusion.hideForCapture();
  onDisplay.show();
  EXPECT_TRUE(record.off.isEmpty());
}

TEST_F(PreviewWindowCaptureExclusionTest, AWindowDestroyedDuringTheCaptureIsNotTouched) {
  auto shelf = std::make_unique<QWindow>();
  shelf->show();
  exclusion.registerWindow(shelf.get());
  auto hidden = exclusion.hideForCapture();
  shelf.reset();
  hidden.restore();
  hidden.restore();
  EXPECT_TRUE(exclusion.registeredWindows().isEmpty());
  EXPECT_TRUE(exclusion.hideForCapture().isEmpty());
}

}  // namespace
