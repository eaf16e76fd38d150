#include "updates/UpdateModel.h"

#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Stage = UpdateModel::Stage;

struct TextCase {
  const char *name;
  std::function<void(UpdateModel &)> setUp;
  QString title;
  QString detail;
};

const TextCase kTextCases[] = {
    {"fresh_model_checking", [](UpdateModel &) {}, QStringLiteral("Looking\u2026"),
     QStringLiteral("I look for a new version on the Glimmora site.")},
    {"found",
     [](UpdateModel &m) {
       m.setStage(Stage::found);
       m.setNewVersion(QStringLiteral("2.0"));
       m.setCurrentVersion(QStringLiteral("1.9"));
     },
     QStringLiteral("I found Glimmora 2.0."),
     QStringLiteral("You're on 1.9. I download, check the signature and reopen the app by myself.")},
    {"found_by_a_copy_that_opens_the_page_only",
     [](UpdateModel &m) {
       m.setStage(Stage::found);
       m.setNewVersion(QStringLiteral("2.0"));
       m.setCurrentVersion(QStringLiteral("1.9"));
       m.setOpensPageOnly(true);
     },
     QStringLiteral("I found Glimmora 2.0."),
     QStringLiteral("You're on 1.9. This copy can't install updates by itself: I open the new version's page, where "
                    "you can get it.")},
    {"downloading_without_size",
     [](UpdateModel &m) {
       m.setStage(Stage::downloading);
       m.setNewVersion(QStringLiteral("2.0"));
     },
     QStringLiteral("Downloading Glimmora 2.0."), QStringLiteral("You can keep using the app.")},
    {"downloading_with_size",
     [](UpdateModel &m) {
       m.setStage(Stage::downloading);
       m.setNewVersion(QStringLiteral("2.0"));
       m.setSizeText(QStringLiteral("12.3 MB"));
     },
     QStringLiteral("Downloading Glimmora 2.0."), QStringLiteral("You can keep using the app. It's 12.3 MB.")},
    {"verifying", [](UpdateModel &m) { m.setStage(Stage::verifying); }, QStringLiteral("Checking the signature."),
     QStringLiteral("I only install what came from whoever made Glimmora.")},
    {"ready",
     [](UpdateModel &m) {
       m.setStage(Stage::ready);
       m.setNewVersion(QStringLiteral("2.0"));
     },
     QStringLiteral("I downloaded and checked 2.0."),
     QStringLiteral("I reopen Glimmora in a few seconds. Nothing that is open gets lost.")},
    {"ready_while_recording",
     [](UpdateModel &m) {
       m.setStage(Stage::ready);
       m.setIsRecording(true);
     },
     QStringLiteral("I downloaded and checked ."), QStringLiteral("Finish the recording first. Then I reopen Glimmora.")},
    {"ready_held_by_unsaved_edits",
     [](UpdateModel &m) {
       m.setStage(Stage::ready);
       m.setRelaunchHold(RelaunchHold::unsavedEditor);
     },
     QStringLiteral("I downloaded and checked ."),
     QStringLiteral("Save or close your edits first. Then I reopen Glimmora.")},
    {"ready_waiting_for_consent",
     [](UpdateModel &m) {
       m.setStage(Stage::ready);
       m.setWaitsForConsent(true);
     },
     QStringLiteral("I downloaded and checked ."),
     QStringLiteral("I install it and reopen Glimmora when you say so. Nothing that is open gets lost.")},
    {"installing",
     [](UpdateModel &m) {
       m.setStage(Stage::installing);
       m.setNewVersion(QStringLiteral("2.0"));
     },
     QStringLiteral("Installing 2.0."), QStringLiteral("I reopen Glimmora right after.")},
    {"up_to_date_without_message", [](UpdateModel &m) { m.setStage(Stage::upToDate); }, QString(), QString()},
    {"failed_with_message",
     [](UpdateModel &m) {
       m.setStage(Stage::failed);
       m.setMessage(UpdateModel::Message{QStringLiteral("T"), QStringLiteral("D")});
     },
     QStringLiteral("T"), QStringLiteral("D")},
    {"skipped",
     [](UpdateModel &m) {
       m.setStage(Stage::skipped);
       m.setNewVersion(QStringLiteral("2.0"));
     },
     QStringLiteral("I skipped 2.0."), QStringLiteral("I'll tell you when the next one is out.")},
    {"later_has_no_detail", [](UpdateModel &m) { m.setStage(Stage::later); },
     QStringLiteral("I'll remind you again tomorrow."), QString()},
    {"done",
     [](UpdateModel &m) {
       m.setStage(Stage::done);
       m.setNewVersion(QStringLiteral("2.0"));
     },
     QStringLiteral("I updated to 2.0."), QStringLiteral("Everything is in place.")},
};

class UpdateModelTexts : public testing::TestWithParam<TextCase> {};

TEST_P(UpdateModelTexts, TitleAndDetailOfTheStage) {
  UpdateModel model;
  GetParam().setUp(model);
  EXPECT_EQ(model.title(), GetParam().title);
  EXPECT_EQ(model.detail(), GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(Stages, UpdateModelTexts, testing::ValuesIn(kTextCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UpdateModel, StartsCheckingWithSkipOfferedAndNoCallbacks) {
  UpdateModel model;
  EXPECT_EQ(model.stage(), Stage::checking);
  EXPECT_TRUE(model.canSkip());
  EXPECT_FALSE(model.onInstall || model.onSkip || model.onLater || model.onCancel || model.onRelaunch ||
               model.onClose || model.onShowAgain || model.onAutoInstallChange);
}

TEST(UpdateModel, AutoInstallTellsOnlyRealChanges) {
  UpdateModel model;
  QList<bool> told;
  model.setAutoInstall(true);  // no observer yet: nothing to tell
  model.onAutoInstallChange = [&told](bool on) { told << on; };
  model.setAutoInstall(true);
  model.setAutoInstall(false);
  model.setAutoInstall(false);
  EXPECT_EQ(told, (QList<bool>{false}));
}

TEST(UpdateModel, EqualWritesAreNoChange) {
  UpdateModel model;
  QSignalSpy changed(&model, &UpdateModel::changed);
  model.setStage(Stage::checking);
  model.setNotes({});
  model.setCanSkip(true);
  model.setProgress(0);
  EXPECT_EQ(changed.count(), 0);
  model.setNotes({QStringLiteral("a")});
  model.setNotes({QStringLiteral("a")});
  model.setIsRecording(true);
  EXPECT_EQ(changed.count(), 2);
}

}  // namespace
