#include "desktop/PreviewWindowCaptureExclusion.h"

#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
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

  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("exclusion.json"))};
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
    ASSERT_TRUE(hidden.left().has_value());
    EXPECT_EQ(*hidden.left(), (QList<LeftWindow>{{quint32(bar.winId()), bar.frameGeometry()}}));
  }

  QWidget shelf;
  shelf.show();
  exclusion.registerWindow(&shelf);
  {
    const auto hidden = exclusion.hideForCapture();
    EXPECT_FALSE(hidden.isEmpty());
    EXPECT_EQ(hidden.left(), std::nullopt);
  }

  // The application tells widgets.
  exclusion.describeWindow = [&](const QObject *window) -> std::optional<LeftWindow> {
    if (window == &shelf) return LeftWindow{77, QRect(1, 2, 3, 4)};
    return LeftWindow{quint32(bar.winId()), QRect(5, 6, 7, 8)};
  };
  {
    const auto hidden = exclusion.hideForCapture();
    ASSERT_TRUE(hidden.left().has_value());
    EXPECT_EQ(hidden.left()->size(), 2);
    EXPECT_TRUE(hidden.left()->contains(LeftWindow{77, QRect(1, 2, 3, 4)}));
  }

  includeAppWindows(true);
  EXPECT_EQ(exclusion.hideForCapture().left(), std::nullopt);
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
