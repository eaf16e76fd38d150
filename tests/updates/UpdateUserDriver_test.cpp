#include "updates/NoUpdateReason.h"
#include "updates/UpdateFailureKind.h"
#include "updates/UpdateRefusal.h"
#include "updates/UpdateTransfer.h"
#include "updates/UpdateUserDriver.h"

#include "UpdateTestSupport.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Stage = UpdateModel::Stage;
using namespace updatestest;

class UpdateUserDriverTest : public testing::Test {
protected:
  UpdateUserDriverTest()
      : record(std::make_shared<FakeWindow::Record>()),
        driver([record = record](UpdateModel &) { return std::make_unique<FakeWindow>(record); }, application, clock) {
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
  }
  ~UpdateUserDriverTest() override { QCoreApplication::setApplicationVersion(QString()); }

  UpdateModel &model() { return driver.model(); }
  void press(std::function<void()> UpdateModel::*button) {
    const auto action = model().*button;
    ASSERT_TRUE(action);
    action();
  }
  void closeButton() {
    ASSERT_TRUE(record->userClose);
    record->userClose();
  }
  // Offers version 2.0 and records the replies.
  void offer(UpdateOffer offer = {}, UpdateOfferState state = {true, false}) {
    if (offer.displayVersion.isEmpty()) offer.displayVersion = QStringLiteral("2.0");
    driver.updateFound(offer, state, [this](UpdateReply reply) { replies << reply; });
  }

  ManualClock clock;
  FakeApplication application;
  std::shared_ptr<FakeWindow::Record> record;
  UpdateUserDriver driver;
  QList<UpdateReply> replies;
};

TEST_F(UpdateUserDriverTest, PermissionIsNeverAnsweredOnTheUsersBehalf) {
  std::optional<UpdatePermission> answered;
  driver.permissionRequested([&answered](UpdatePermission permission) { answered = permission; });
  clock.advance(60);
  EXPECT_FALSE(answered.has_value());
  EXPECT_EQ(record->presentedActive + record->presentedQuietly, 0);
  EXPECT_TRUE(driver.answerPermission(false));
  ASSERT_TRUE(answered.has_value());
  EXPECT_FALSE(answered->automaticChecks);
  EXPECT_FALSE(answered->sendsSystemProfile);
  EXPECT_FALSE(driver.answerPermission(true));
}

TEST_F(UpdateUserDriverTest, FoundStageFillsTheModelFromTheOffer) {
  UpdateOffer critical;
  critical.displayVersion = QStringLiteral("2.0");
  critical.notesText = QStringLiteral("- one\n- two");
  critical.downloadSize = 12'300'000;
  critical.isCritical = true;
  offer(critical);
  EXPECT_EQ(model().stage(), Stage::found);
  EXPECT_EQ(model().currentVersion(), QStringLiteral("1.0.0"));
  EXPECT_EQ(model().newVersion(), QStringLiteral("2.0"));
  EXPECT_EQ(model().notes(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
  EXPECT_EQ(model().sizeText(), UpdateUserDriver::byteCountText(12'300'000));
  EXPECT_FALSE(model().canSkip());
  // Without an updater neither automatic-install value can be true.
  EXPECT_FALSE(model().canAutoInstall());
  EXPECT_FALSE(model().autoInstall());
  EXPECT_EQ(record->presentedActive, 1);
}

TEST_F(UpdateUserDriverTest, AnOfferNobodyAskedForShowsQuietly) {
  offer({}, {false, false});
  EXPECT_EQ(record->presentedActive, 0);
  EXPECT_EQ(record->presentedQuietly, 1);
  EXPECT_FALSE(model().sizeText().has_value());
}

TEST_F(UpdateUserDriverTest, SkipThenCloseSendsOnlySkip) {
  offer();
  press(&UpdateModel::onSkip);
  EXPECT_EQ(model().stage(), Stage::skipped);
  closeButton();
  EXPECT_EQ(replies, (QList<UpdateReply>{UpdateReply::skip}));
  EXPECT_FALSE(record->open);
}

TEST_F(UpdateUserDriverTest, LaterStaysThreeSecondsThroughAFrameworkDismissal) {
  offer();
  press(&UpdateModel::onLater);
  EXPECT_EQ(replies, (QList<UpdateReply>{UpdateReply::dismiss}));
  EXPECT_EQ(model().stage(), Stage::later);
  driver.dismissInstallation();
  clock.advance(2.9);
  EXPECT_TRUE(record->open);
  clock.advance(0.2);
  EXPECT_FALSE(record->open);
}

TEST_F(UpdateUserDriverTest, ShowAgainClosesTheConfirmation) {
  QSignalSpy checks(&driver, &UpdateUserDriver::checkRequested);
  offer();
  press(&UpdateModel::onSkip);
  press(&UpdateModel::onShowAgain);
  EXPECT_FALSE(record->open);
  EXPECT_EQ(clock.runningTimers(), 0);
  EXPECT_EQ(checks.count(), 1);
}

TEST_F(UpdateUserDriverTest, TheFoundStageShowsTheAutomaticDownloadsAsToldAndReportsTheUsersChoice) {
  QSignalSpy chosen(&driver, &UpdateUserDriver::automaticDownloadsChosen);
  driver.offerAutomaticDownloads(true, false);
  offer();
  EXPECT_TRUE(model().canAutoInstall());
  EXPECT_FALSE(model().autoInstall());
  // Showing the values tells nothing back.
  EXPECT_EQ(chosen.count(), 0);
  model().setAutoInstall(true);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.first().first().toBool(), true);
  // A later offer shows what it is told then.
  driver.offerAutomaticDownloads(true, true);
  offer();
  EXPECT_TRUE(model().autoInstall());
  EXPECT_EQ(chosen.count(), 1);
}

TEST_F(UpdateUserDriverTest, InformationOnlyOfferOpensItsPageInsteadOfInstalling) {
  UpdateOffer page;
  page.isInformationOnly = true;
  page.infoPage = QUrl(QStringLiteral("https://updates.example.org/2.0"));
  offer(page);
  EXPECT_TRUE(model().opensPageOnly());
  press(&UpdateModel::onInstall);
  EXPECT_EQ(application.openedPages, (QList<QUrl>{*page.infoPage}));
  EXPECT_EQ(replies, (QList<UpdateReply>{UpdateReply::dismiss}));
  EXPECT_FALSE(record->open);
  // An offer this copy can install says so again.
  offer();
  EXPECT_FALSE(model().opensPageOnly());
}

TEST_F(UpdateUserDriverTest, InstallOfAnUpdateBeingInstalledGoesStraightToInstalling) {
  offer({}, {true, true});
  press(&UpdateModel::onInstall);
  EXPECT_EQ(model().stage(), Stage::installing);
  EXPECT_EQ(replies, (QList<UpdateReply>{UpdateReply::install}));
  // The found stage's close action stayed: a close dismisses, but the reply was already sent.
  closeButton();
  EXPECT_EQ(replies.size(), 1);
}

TEST_F(UpdateUserDriverTest, DownloadProgressNeedsAnExpectedLengthAndStopsAtOne) {
  offer();
  int cancelled = 0;
  driver.downloadBegan([&cancelled] { ++cancelled; });
  EXPECT_EQ(model().stage(), Stage::downloading);
  driver.downloadReceived(500);
  EXPECT_EQ(model().progress(), 0.0);
  driver.downloadExpectedLength(1000);
  EXPECT_EQ(model().sizeText(), UpdateUserDriver::byteCountText(1000));
  driver.downloadReceived(250);
  EXPECT_DOUBLE_EQ(model().progress(), 0.75);
  driver.downloadReceived(900);
  EXPECT_DOUBLE_EQ(model().progress(), 1.0);
  press(&UpdateModel::onCancel);
  EXPECT_EQ(cancelled, 1);
}

TEST_F(UpdateUserDriverTest, AFailureWhileDownloadingSpeaksOfTheDownload) {
  driver.downloadBegan([] {});
  int acknowledged = 0;
  driver.updaterFailed(Failure(UpdateFailureKind::downloadFailed, {}), [&acknowledged] { ++acknowledged; });
  EXPECT_EQ(model().stage(), Stage::failed);
  EXPECT_EQ(model().title(), QStringLiteral("I couldn't download the update."));
  EXPECT_EQ(acknowledged, 0);
  press(&UpdateModel::onClose);
  EXPECT_EQ(acknowledged, 1);
  EXPECT_FALSE(record->open);
}

// An enumeration of another layer, whose values must not pass for the updater's.
enum class Elsewhere {};

struct ReasonCase {
  const char *name;
  // The failure beneath the report; none: nothing beneath it.
  std::optional<Failure> beneath;
  QString title;
};

class UpdateNoUpdateReasons : public UpdateUserDriverTest, public testing::WithParamInterface<ReasonCase> {};

TEST_P(UpdateNoUpdateReasons, PickTheMessage) {
  const Failure error = GetParam().beneath ? Failure(UpdateFailureKind::noUpdate, {}, *GetParam().beneath)
                                           : Failure(UpdateFailureKind::noUpdate, {});
  driver.noUpdateFound(error, [] {});
  EXPECT_EQ(model().stage(), Stage::upToDate);
  EXPECT_EQ(model().title(), GetParam().title);
  EXPECT_EQ(record->presentedActive, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, UpdateNoUpdateReasons,
    testing::Values(
        ReasonCase{"none", std::nullopt, QStringLiteral("Everything is up to date.")},
        ReasonCase{"on_latest", Failure(NoUpdateReason::onLatestVersion, {}), QStringLiteral("Everything is up to date.")},
        ReasonCase{"newer_than_latest", Failure(NoUpdateReason::onNewerThanLatest, {}), QStringLiteral("Everything is up to date.")},
        ReasonCase{"system_too_old", Failure(NoUpdateReason::systemTooOld, {}), QStringLiteral("There's no new version for this computer.")},
        ReasonCase{"system_too_new", Failure(NoUpdateReason::systemTooNew, {}), QStringLiteral("There's no new version for this computer.")},
        ReasonCase{"machine_unsupported", Failure(NoUpdateReason::machineUnsupported, {}),
                   QStringLiteral("There's no new version for this computer.")},
        ReasonCase{"number_of_another_enumeration", Failure(static_cast<Elsewhere>(4), {}), QStringLiteral("Everything is up to date.")},
        ReasonCase{"text_only", Failure(QStringLiteral("4")), QStringLiteral("Everything is up to date.")}),
    [](const auto &info) { return std::string(info.param.name); });

// Who made a failure: the network transfer, the updater, another layer.
enum class Made { network, own, elsewhere };

Failure made(Made made, int code) {
  switch (made) {
  case Made::network: return Failure(UpdateTransfer::FailureKind::network, {});
  case Made::own: return Failure(static_cast<UpdateFailureKind>(code), {});
  case Made::elsewhere: break;
  }
  return Failure(static_cast<Elsewhere>(code), {});
}

struct MessageCase {
  const char *name;
  Made made;
  int code;
  std::optional<Made> beneath;
  bool wasDownloading;
  QString title;
};

const MessageCase kMessageCases[] = {
    {"network_while_checking", Made::network, 1, {}, false, QStringLiteral("I couldn't check for updates.")},
    {"network_while_downloading", Made::network, 1, {}, true, QStringLiteral("I couldn't download the update.")},
    {"network_beneath", Made::own, 9, Made::network, false, QStringLiteral("I couldn't check for updates.")},
    {"other_layer_beneath", Made::own, 4005, Made::elsewhere, false, QStringLiteral("I couldn't update.")},
    {"download_failed_code_while_checking", Made::own, 2001, {}, false, QStringLiteral("I couldn't check for updates.")},
    {"code_1002_of_any_kind", Made::elsewhere, 1002, {}, false, QStringLiteral("I couldn't check for updates.")},
    {"signature", Made::own, 3001, {}, false, QStringLiteral("I didn't install the update.")},
    {"validation", Made::own, 3002, {}, true, QStringLiteral("I didn't install the update.")},
    {"invalid_update", Made::own, 4009, {}, false, QStringLiteral("I didn't install the update.")},
    {"signature_code_of_other_kind", Made::elsewhere, 3001, {}, false, QStringLiteral("I couldn't update.")},
    {"install_failed", Made::own, 4005, {}, false, QStringLiteral("I couldn't update.")},
};

class UpdateFailureMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(UpdateFailureMessages, PickTheTexts) {
  Failure error = made(GetParam().made, GetParam().code);
  if (GetParam().beneath) error = Failure(static_cast<UpdateFailureKind>(GetParam().code), {}, made(*GetParam().beneath, 1));
  EXPECT_EQ(UpdateUserDriver::message(error, GetParam().wasDownloading).title, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Failures, UpdateFailureMessages, testing::ValuesIn(kMessageCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct RefusalCase {
  const char *name;
  UpdateFailureKind kind;
  std::optional<UpdateRefusal> refusal;
  QString detail;
};

const RefusalCase kRefusalCases[] = {
    {"signature_mismatch", UpdateFailureKind::signatureFailed, UpdateRefusal::signatureMismatch,
     QStringLiteral("The signature doesn't match. I only install what came from whoever made Glimmora.")},
    {"signature_failed_without_cause", UpdateFailureKind::signatureFailed, std::nullopt,
     QStringLiteral("The signature doesn't match. I only install what came from whoever made Glimmora.")},
    {"unsigned_offer", UpdateFailureKind::invalidUpdate, UpdateRefusal::unsignedOffer,
     QStringLiteral("The new version comes without a signature. I only install what came from whoever made Glimmora.")},
    {"not_a_package", UpdateFailureKind::validationFailed, UpdateRefusal::notAPackage,
     QStringLiteral("The download isn't a package that I can install.")},
    {"other_program", UpdateFailureKind::validationFailed, UpdateRefusal::otherProgram,
     QStringLiteral("The download is the package of another program, not of Glimmora.")},
    {"other_architecture", UpdateFailureKind::validationFailed, UpdateRefusal::otherArchitecture,
     QStringLiteral("The package is built for another kind of computer than this one.")},
    {"other_version", UpdateFailureKind::validationFailed, UpdateRefusal::otherVersion,
     QStringLiteral("The package holds another version than the one I was offered.")},
    {"epoch", UpdateFailureKind::validationFailed, UpdateRefusal::epoch,
     QStringLiteral("The package's version number starts with an epoch that the offered version doesn't have.")},
    {"not_newer", UpdateFailureKind::invalidUpdate, UpdateRefusal::notNewer,
     QStringLiteral("The package isn't newer than the Glimmora that is installed.")},
    {"off_site_address", UpdateFailureKind::invalidUpdate, UpdateRefusal::offSiteAddress,
     QStringLiteral("The package would come from another site. I only download from the Glimmora site.")},
    {"off_site_redirect", UpdateFailureKind::invalidUpdate, UpdateRefusal::offSiteRedirect,
     QStringLiteral("I was sent on to another site. I only download from the Glimmora site.")},
    {"unreadable_feed", UpdateFailureKind::invalidUpdate, UpdateRefusal::unreadableFeed,
     QStringLiteral("I couldn't read the list of versions on the Glimmora site.")},
    {"unusable_size", UpdateFailureKind::invalidUpdate, UpdateRefusal::unusableSize,
     QStringLiteral("The new version doesn't say how large it is, or it's too large.")},
    {"validation_without_cause", UpdateFailureKind::validationFailed, std::nullopt,
     QStringLiteral("The package isn't the one I was offered.")},
    {"invalid_update_without_cause", UpdateFailureKind::invalidUpdate, std::nullopt,
     QStringLiteral("The new version failed a check, so I left it alone.")},
};

class UpdateRefusalMessages : public testing::TestWithParam<RefusalCase> {};

// Each refusal says its own cause; only a signature that does not match says so.
TEST_P(UpdateRefusalMessages, NameTheirCause) {
  const RefusalCase &row = GetParam();
  const Failure error = row.refusal ? Failure(row.kind, QStringLiteral("refused"), Failure(*row.refusal, {}))
                                    : Failure(row.kind, QStringLiteral("refused"));
  const UpdateModel::Message message = UpdateUserDriver::message(error, false);
  EXPECT_EQ(message.title, QStringLiteral("I didn't install the update."));
  EXPECT_EQ(message.detail, row.detail);
}

INSTANTIATE_TEST_SUITE_P(Refusals, UpdateRefusalMessages, testing::ValuesIn(kRefusalCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UpdateMessages, VersionsStandInTheDetails) {
  EXPECT_EQ(UpdateUserDriver::upToDateMessage(QStringLiteral("1.4")).detail, QStringLiteral("Glimmora 1.4 is the newest."));
  // A missing version leaves the two spaces side by side.
  EXPECT_EQ(UpdateUserDriver::unsupportedMessage(QString()).detail, QStringLiteral("Glimmora  stays as it is."));
  EXPECT_EQ(UpdateUserDriver::message(Failure(UpdateFailureKind::signatureFailed, {}), false).detail,
            QStringLiteral("The signature doesn't match. I only install what came from whoever made Glimmora."));
}

TEST_F(UpdateUserDriverTest, ReleaseNotesReplaceTheOffersByTheirType) {
  offer();
  driver.releaseNotesArrived({QByteArray("<ul><li>a</li></ul>"), QStringLiteral("text/html; charset=utf-8")});
  EXPECT_EQ(model().notes(), QStringList{QStringLiteral("a")});
  driver.releaseNotesArrived({QByteArray("<li>b</li>"), std::nullopt});
  EXPECT_EQ(model().notes(), QStringList{QStringLiteral("b")});
  driver.releaseNotesArrived({QByteArray("x <b> y"), std::nullopt});
  EXPECT_EQ(model().notes(), QStringList{QStringLiteral("x <b> y")});
  driver.releaseNotesArrived({QByteArray("\xff\xfe bad"), std::nullopt});
  EXPECT_EQ(model().notes(), QStringList{QStringLiteral("x <b> y")});
}

// --- the ready stage

class UpdateReadyTest : public UpdateUserDriverTest {
protected:
  void ready(InstallConsent consent = InstallConsent::given) {
    driver.readyToRelaunch(consent, [this](UpdateReply reply) { replies << reply; });
  }
};

TEST_F(UpdateReadyTest, RelaunchesAtTheThirdQuietTick) {
  ready();
  EXPECT_EQ(model().stage(), Stage::ready);
  EXPECT_EQ(record->presentedQuietly, 1);
  clock.advance(2.5);
  EXPECT_TRUE(replies.isEmpty());
  clock.advance(0.5);
  EXPECT_EQ(replies, (QList<UpdateReply>{UpdateReply::install}));
  clock.advance(10);
  EXPECT_EQ(replies.size(), 1);
}

TEST_F(UpdateReadyTest, ARecordingHoldsTheRelaunchUntilThreeTicksAfterIt) {
  ready();
  clock.advance(2);
  application.hold = RelaunchHold::recording;
  clock.advance(1);
  EXPECT_TRUE(model().isRecording());
  EXPECT_EQ(model().detail(), QStringLiteral("Finish the recording first. Then I reopen Glimmora."));
  press(&UpdateModel::onRelaunch);  // the button is disabled; a press that gets through does nothing
  clock.advance(20);
  EXPECT_TRUE(replies.isEmpty());
  application.hold = RelaunchHold::none;
  clock.advance(2);
  EXPECT_FALSE(model().isRecording());
  EXPECT_TRUE(replies.isEmpty());
  clock.advance(1);
  EXPECT_EQ(replies, (QList<UpdateReply>{UpdateReply::install}));
}

TEST_F(UpdateReadyTest, UnsavedEditsAndExportsHoldItToo) {
  for (RelaunchHold hold : {RelaunchHold::unsavedEditor, RelaunchHold::exporting}) {
    replies.clear();
    application.hold = hold;
    ready();
    clock.advance(30);
    EXPECT_TRUE(replies.isEmpty()) << int(hold);
    EXPECT_EQ(model().relaunchHold(), hold);
    EXPECT_FALSE(model().isRecording());
    application.hold = RelaunchHold::none;
    clock.advance(3);
    EXPECT_EQ(replies, (QList<UpdateReply>{UpdateReply::install})) << int(hold);
  }
}

TEST_F(UpdateReadyTest, AnUpdateTheUserDidNotAskForWaitsForReopenNow) {
  ready(InstallConsent::pending);
  clock.advance(60);
  EXPECT_TRUE(replies.isEmpty());
  EXPECT_TRUE(model().waitsForConsent());
  press(&UpdateModel::onRelaunch);
  EXPECT_EQ(replies, (QList<UpdateReply>{UpdateReply::install}));
}

TEST_F(UpdateReadyTest, ClosingDismissesOnceAndStopsTheCountdown) {
  ready();
  closeButton();
  clock.advance(10);
  EXPECT_EQ(replies, (QList<UpdateReply>{UpdateReply::dismiss}));
  EXPECT_FALSE(record->open);
}

TEST_F(UpdateReadyTest, AnUnfinishedInstallationReturnsToReadyAndRetries) {
  ready();
  int retries = 0;
  driver.installBegan(false, [&retries] { ++retries; });
  EXPECT_EQ(model().stage(), Stage::installing);
  clock.advance(1.9);
  EXPECT_EQ(model().stage(), Stage::installing);
  clock.advance(0.1);
  EXPECT_EQ(model().stage(), Stage::ready);
  EXPECT_FALSE(model().isRecording());
  press(&UpdateModel::onRelaunch);
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(model().stage(), Stage::installing);
  clock.advance(2);
  EXPECT_EQ(model().stage(), Stage::ready);
  press(&UpdateModel::onRelaunch);
  EXPECT_EQ(retries, 2);
}

TEST_F(UpdateReadyTest, AFinishedInstallationClosesAndAcknowledges) {
  ready();
  driver.installBegan(true, [] {});
  clock.advance(5);
  EXPECT_EQ(model().stage(), Stage::installing);
  int acknowledged = 0;
  driver.installedAndRelaunched(true, [&acknowledged] { ++acknowledged; });
  EXPECT_EQ(acknowledged, 1);
  EXPECT_FALSE(record->open);
}

TEST_F(UpdateUserDriverTest, TheInstalledWindowClosesAfterEightSeconds) {
  driver.showInstalled(QStringLiteral("2.0"));
  EXPECT_EQ(model().stage(), Stage::done);
  EXPECT_EQ(model().title(), QStringLiteral("I updated to 2.0."));
  EXPECT_EQ(record->presentedQuietly, 1);
  clock.advance(7.9);
  EXPECT_TRUE(record->open);
  clock.advance(0.1);
  EXPECT_FALSE(record->open);
}

// The window can be closed in every stage, whatever the updater left behind.
struct CloseCase {
  const char *name;
  std::function<void(UpdateUserDriver &, QList<UpdateReply> &)> reach;
};

const CloseCase kCloseCases[] = {
    {"checking", [](UpdateUserDriver &d, auto &) { d.userCheckBegan([] {}); }},
    {"checking_without_cancel", [](UpdateUserDriver &d, auto &) { d.userCheckBegan(nullptr); }},
    {"downloading", [](UpdateUserDriver &d, auto &) { d.downloadBegan([] {}); }},
    {"verifying", [](UpdateUserDriver &d, auto &) { d.extractionBegan(); }},
    {"installing", [](UpdateUserDriver &d, auto &) { d.installBegan(true, [] {}); }},
    {"brought_to_front", [](UpdateUserDriver &d, auto &) { d.bringToFront(); }},
    {"failed", [](UpdateUserDriver &d, auto &) { d.updaterFailed(Failure(UpdateFailureKind::installFailed, {}), [] {}); }},
};

class UpdateWindowCloses : public UpdateUserDriverTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(UpdateWindowCloses, InEveryStage) {
  GetParam().reach(driver, replies);
  if (!record->open) driver.bringToFront();
  ASSERT_TRUE(record->open);
  closeButton();
  EXPECT_FALSE(record->open);
}

INSTANTIATE_TEST_SUITE_P(Stages, UpdateWindowCloses, testing::ValuesIn(kCloseCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
