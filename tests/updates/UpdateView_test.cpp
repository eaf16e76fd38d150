#include "updates/widgets/UpdateView.h"

#include "desktop/AppActivationPolicy.h"
#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/Appearance.h"
#include "platform/UserDefaults.h"
#include "support/FakeEditorShelfTuck.h"
#include "support/TestEnvironment.h"
#include "updates/widgets/UpdateButtonStyle.h"
#include "updates/widgets/UpdateCheckbox.h"
#include "updates/widgets/UpdateWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Stage = UpdateModel::Stage;

QStringList titles(const QList<UpdateButtonStyle::Pill *> &buttons) {
  QStringList result;
  for (const auto *button : buttons) result << button->text();
  return result;
}

class UpdateViewTest : public testing::Test {
protected:
  UpdateViewTest() { Appearance::shared().forceReducedMotion(true); }
  ~UpdateViewTest() override { Appearance::shared().forceReducedMotion(std::nullopt); }

  UpdateModel model;
  UpdateView view{model};
};

struct FooterCase {
  const char *name;
  Stage stage;
  bool canSkip;
  bool canAutoInstall;
  QStringList buttons;
  bool checkbox;
  bool opensPageOnly = false;
};

const FooterCase kFooterCases[] = {
    {"checking", Stage::checking, true, false, {QStringLiteral("Cancel")}, false},
    {"found_plain", Stage::found, false, false, {QStringLiteral("Later"), QStringLiteral("Install and reopen")}, false},
    {"found_everything", Stage::found, true, true,
     {QStringLiteral("Skip this version"), QStringLiteral("Later"), QStringLiteral("Install and reopen")}, true},
    {"found_page_only", Stage::found, true, false,
     {QStringLiteral("Skip this version"), QStringLiteral("Later"), QStringLiteral("Open the page")}, false, true},
    {"downloading", Stage::downloading, true, true, {QStringLiteral("Cancel")}, false},
    {"verifying", Stage::verifying, true, true, {}, false},
    {"ready", Stage::ready, true, true, {QStringLiteral("Reopen now")}, false},
    {"installing", Stage::installing, true, true, {}, false},
    {"up_to_date", Stage::upToDate, true, true, {QStringLiteral("Close")}, false},
    {"failed", Stage::failed, true, true, {QStringLiteral("Close")}, false},
    {"skipped", Stage::skipped, true, true, {QStringLiteral("Show the notice again")}, false},
    {"later", Stage::later, true, true, {QStringLiteral("Show the notice again")}, false},
    {"done", Stage::done, true, true, {QStringLiteral("Close")}, false},
};

class UpdateViewFooter : public UpdateViewTest, public testing::WithParamInterface<FooterCase> {};

TEST_P(UpdateViewFooter, ShowsTheStagesControlsOnly) {
  model.setCanSkip(GetParam().canSkip);
  model.setCanAutoInstall(GetParam().canAutoInstall);
  model.setOpensPageOnly(GetParam().opensPageOnly);
  model.setStage(GetParam().stage);
  EXPECT_EQ(titles(view.footerButtons()), GetParam().buttons);
  EXPECT_EQ(view.autoInstallCheckbox()->isVisibleTo(&view), GetParam().checkbox);
}

INSTANTIATE_TEST_SUITE_P(Stages, UpdateViewFooter, testing::ValuesIn(kFooterCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdateViewTest, ReturnInstallsAndEscapePutsOffInTheFoundStage) {
  QStringList pressed;
  model.onInstall = [&pressed] { pressed << QStringLiteral("install"); };
  model.onLater = [&pressed] { pressed << QStringLiteral("later"); };
  model.onSkip = [&pressed] { pressed << QStringLiteral("skip"); };
  model.setStage(Stage::found);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QTest::keyClick(&view, Qt::Key_Return);
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_EQ(pressed, (QStringList{QStringLiteral("install"), QStringLiteral("later")}));
}

TEST_F(UpdateViewTest, ReopenNowWaitsWhileARecordingRuns) {
  int relaunches = 0;
  model.onRelaunch = [&relaunches] { ++relaunches; };
  model.setStage(Stage::ready);
  model.setIsRecording(true);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  UpdateButtonStyle::Pill *reopen = view.footerButtons().value(0);
  ASSERT_NE(reopen, nullptr);
  EXPECT_FALSE(reopen->isEnabled());
  QTest::mouseClick(reopen, Qt::LeftButton);
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_EQ(relaunches, 0);
  model.setIsRecording(false);
  EXPECT_TRUE(reopen->isEnabled());
  QTest::mouseClick(reopen, Qt::LeftButton);
  EXPECT_EQ(relaunches, 1);
  model.setRelaunchHold(RelaunchHold::exporting);
  EXPECT_FALSE(reopen->isEnabled());
}

TEST_F(UpdateViewTest, AButtonWithoutItsCallbackDoesNothing) {
  model.setStage(Stage::found);
  view.show();
  for (UpdateButtonStyle::Pill *button : view.footerButtons()) QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(model.stage(), Stage::found);
}

TEST_F(UpdateViewTest, TheCheckboxFlipsFromItsLabelAndTellsTheModel) {
  QList<bool> told;
  model.onAutoInstallChange = [&told](bool on) { told << on; };
  model.setCanAutoInstall(true);
  model.setStage(Stage::found);
  view.show();
  UpdateCheckbox *checkbox = view.autoInstallCheckbox();
  QTest::mouseClick(checkbox, Qt::LeftButton, {}, QPoint(checkbox->width() - 4, checkbox->height() / 2));
  EXPECT_TRUE(model.autoInstall());
  QTest::mouseClick(checkbox, Qt::LeftButton, {}, QPoint(7, checkbox->height() / 2));
  EXPECT_FALSE(model.autoInstall());
  EXPECT_EQ(told, (QList<bool>{true, false}));
}

TEST_F(UpdateViewTest, NotesShowOnlyInTheFoundStageAndLongOnesAreCut) {
  model.setNewVersion(QStringLiteral("2.0"));
  model.setStage(Stage::found);
  EXPECT_TRUE(view.noteLines().isEmpty());
  EXPECT_EQ(view.preferredHeight(), UpdateView::kMinimumHeight);
  const QString longNote = QStringLiteral("A change described at great length, ").repeated(12);
  model.setNotes(QStringList(6, longNote));
  EXPECT_EQ(view.noteLines().size(), 6);
  EXPECT_GT(view.preferredHeight(), UpdateView::kMinimumHeight);
  view.resize(UpdateView::kWidth, view.preferredHeight());
  view.show();
  QCoreApplication::processEvents();
  // Each note takes at most three lines.
  const QWidget *notes = view.findChild<QWidget *>(QStringLiteral("UpdateNotes"));
  ASSERT_NE(notes, nullptr);
  const qreal line = QFontMetricsF(notes->font()).lineSpacing();
  int noteWidgets = 0;
  for (const QWidget *child : notes->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->hasHeightForWidth() && child->metaObject()->className() == QStringLiteral("QWidget")) {
      ++noteWidgets;
      EXPECT_LE(child->height(), int(std::ceil(3 * line)) + 3);
    }
  }
  EXPECT_EQ(noteWidgets, 6);
  model.setStage(Stage::downloading);
  EXPECT_TRUE(view.noteLines().isEmpty());
}

TEST_F(UpdateViewTest, ProgressIsLabelledByStage) {
  model.setStage(Stage::downloading);
  EXPECT_TRUE(view.showsProgress());
  EXPECT_EQ(view.progressLabel(), QStringLiteral("Downloading"));
  model.setStage(Stage::verifying);
  EXPECT_EQ(view.progressLabel(), QStringLiteral("Checking"));
  model.setStage(Stage::ready);
  EXPECT_FALSE(view.showsProgress());
}

TEST(UpdateViewProgress, PercentageAndBar) {
  EXPECT_EQ(UpdateView::percentage(0.125), 13);
  EXPECT_EQ(UpdateView::percentage(0.004), 0);
  EXPECT_EQ(UpdateView::percentage(std::nan("")), 0);
  EXPECT_DOUBLE_EQ(UpdateView::barFraction(0.125), 0.125);
  EXPECT_DOUBLE_EQ(UpdateView::barFraction(1.7), 1.0);
  EXPECT_DOUBLE_EQ(UpdateView::barFraction(-0.2), 0.0);
}

TEST_F(UpdateViewTest, TheLaterStageShowsItsTitleAlone) {
  model.setStage(Stage::later);
  EXPECT_EQ(view.titleText(), QStringLiteral("I'll remind you again tomorrow."));
  EXPECT_FALSE(view.showsDetail());
}

TEST_F(UpdateViewTest, OutsideTextIsShownAsWritten) {
  model.setStage(Stage::failed);
  model.setMessage(UpdateModel::Message{QStringLiteral("<b>bold</b>"), QStringLiteral("<img src=x>")});
  EXPECT_EQ(view.titleText(), QStringLiteral("<b>bold</b>"));
  EXPECT_EQ(view.detailText(), QStringLiteral("<img src=x>"));
}

// --- the window

class UpdateWindowControllerTest : public testing::Test {
protected:
  void TearDown() override {
    controller.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(policy.activeWindowCount(), 0);
  }

  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("update-window.json"))};
  PreviewWindowCaptureExclusion exclusion{defaults};
  UpdateModel model;
  testsupport::FakeEditorShelfTuck shelfTuck;
  AppActivationPolicy policy{shelfTuck};
  std::unique_ptr<UpdateWindowController> controller = std::make_unique<UpdateWindowController>(model, exclusion, policy);
};

TEST_F(UpdateWindowControllerTest, TheCloseButtonAsksAndLeavesTheWindowOpen) {
  controller->present(false);
  ASSERT_TRUE(controller->isOpen());
  controller->window()->close();
  EXPECT_TRUE(controller->isOpen());
  int asked = 0;
  controller->setOnUserClose([&asked] { ++asked; });
  controller->window()->close();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(controller->isOpen());
  controller->close();
  EXPECT_FALSE(controller->isOpen());
}

TEST_F(UpdateWindowControllerTest, OnlyAnActivatingPresentationCountsOncePerOpening) {
  controller->present(false);
  EXPECT_EQ(policy.activeWindowCount(), 0);
  controller->present(true);
  controller->present(true);
  EXPECT_EQ(policy.activeWindowCount(), 1);
  EXPECT_TRUE(controller->enteredActivationPolicy());
  controller->close();
  EXPECT_EQ(policy.activeWindowCount(), 0);
  controller->present(false);
  controller->close();
  EXPECT_EQ(policy.activeWindowCount(), 0);
}

TEST_F(UpdateWindowControllerTest, TheWindowStaysOutOfCapturesAndFollowsItsContent) {
  EXPECT_EQ(exclusion.sharingType(controller->window()), PreviewWindowCaptureExclusion::SharingType::none);
  EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Glimmora update"));
  EXPECT_EQ(controller->window()->size(), QSize(UpdateView::kWidth, UpdateView::kMinimumHeight));
  model.setStage(Stage::found);
  model.setNotes(QStringList(6, QStringLiteral("A long note that wraps onto more lines than one, ").repeated(6)));
  EXPECT_EQ(controller->window()->width(), UpdateView::kWidth);
  EXPECT_GT(controller->window()->height(), UpdateView::kMinimumHeight);
}

}  // namespace
