#include "SettingsTestSupport.h"

#include "capture/CaptureCoordinator.h"
#include "support/FakeCaptureServices.h"
#include "capture/CaptureHotkeyAction.h"
#include "capture/AfterCaptureActions.h"
#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/Appearance.h"
#include "settings/AfterCaptureActionsSection.h"
#include "settings/CaptureHotkeySettingsSection.h"
#include "settings/GeneralSettingsPane.h"
#include "settings/ScreenshotsSettingsPane.h"
#include "settings/SettingsAboutPane.h"
#include "settings/SettingsChoiceRow.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsPill.h"
#include "settings/SettingsQualitySlider.h"
#include "settings/SettingsSegmented.h"
#include "settings/SystemSettingsDesktop.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsToggleRow.h"
#include "settings/VideoSettingsPane.h"
#include "settings/model/AppVersion.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QDir>
#include <QLocale>

#include <QSignalSpy>
#include <QThreadPool>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using settingstest::TestSettingsContext;

class SettingsPanesTest : public testing::Test {
protected:
  SettingsPanesTest() {
    Appearance::shared().forceReducedMotion(true);
    QLocale::setDefault(QLocale::c());
  }
  ~SettingsPanesTest() override { Appearance::shared().forceReducedMotion(std::nullopt); }

  template <typename Row = SettingsRow>
  static Row *rowTitled(QWidget *pane, const QString &title) {
    for (Row *row : pane->findChildren<Row *>())
      if (row->title() == title) return row;
    return nullptr;
  }
  static QStringList rowTitles(QWidget *widget) {
    QStringList titles;
    for (const SettingsRow *row : widget->findChildren<SettingsRow *>()) titles << row->title();
    return titles;
  }
  static bool switchOf(QWidget *pane, const QString &title) {
    auto *row = rowTitled<SettingsToggleRow>(pane, title);
    EXPECT_NE(row, nullptr) << title.toStdString();
    return row && row->control()->isOn();
  }
  static int chosenSegment(QWidget *pane, const QString &title) {
    auto *row = rowTitled<SettingsChoiceRow>(pane, title);
    EXPECT_NE(row, nullptr) << title.toStdString();
    if (!row) return -1;
    for (int i = 0; i < row->control()->count(); ++i)
      if (row->control()->isChosen(i)) return i;
    return -1;
  }

  TestSettingsContext test;
};

// --- After-capture section

struct AfterCaptureRow {
  const char *name;
  AfterCaptureType type;
  QStringList titles;
  QStringList keys;
  QList<bool> defaults;
};

class AfterCaptureRows : public SettingsPanesTest, public testing::WithParamInterface<AfterCaptureRow> {};

TEST_P(AfterCaptureRows, OfferTheTypesActionsWithTheirKeysAndDefaults) {
  const AfterCaptureRow &expected = GetParam();
  AfterCaptureActionsSection section(expected.type, QStringLiteral("After"), test.defaults);
  const QList<QWidget *> rows = section.group()->rows();
  ASSERT_EQ(rows.size(), expected.titles.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    auto *row = static_cast<SettingsToggleRow *>(rows[i]);
    EXPECT_EQ(row->title(), expected.titles[i]);
    EXPECT_EQ(row->objectName(), expected.keys[i]);
    EXPECT_EQ(row->control()->isOn(), expected.defaults[i]) << expected.keys[i].toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, AfterCaptureRows,
    testing::Values(
        AfterCaptureRow{"Screenshot",
                        AfterCaptureType::screenshot,
                        {QStringLiteral("Show the preview card"), QStringLiteral("Copy to the clipboard"),
                         QStringLiteral("Save to the folder"), QStringLiteral("Open the annotation editor"),
                         QStringLiteral("Pin to the screen")},
                        {QStringLiteral("afterCapture.screenshot.showOverlay"),
                         QStringLiteral("autoCopyScreenshotsToClipboard"), QStringLiteral("autoSaveScreenshots"),
                         QStringLiteral("afterCapture.screenshot.annotate"), QStringLiteral("afterCapture.screenshot.pin")},
                        {true, false, false, false, false}},
        AfterCaptureRow{"Recording",
                        AfterCaptureType::recording,
                        {QStringLiteral("Show the preview card"), QStringLiteral("Open in Studio"),
                         QStringLiteral("Copy to the clipboard"), QStringLiteral("Save to the folder")},
                        {QStringLiteral("afterCapture.recording.showOverlay"),
                         QStringLiteral("afterCapture.recording.openVideoEditor"),
                         QStringLiteral("afterCapture.recording.copy"), QStringLiteral("afterCapture.recording.save")},
                        {true, true, false, false}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsPanesTest, ASwitchOfTheRecordingGroupWritesOnlyItsOwnKey) {
  AfterCaptureActionsSection section(AfterCaptureType::recording, QStringLiteral("After recording"), test.defaults);
  rowTitled<SettingsToggleRow>(&section, QStringLiteral("Copy to the clipboard"))->control()->click();
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("afterCapture.recording.copy")), true);
  EXPECT_FALSE(test.defaults.contains(QStringLiteral("autoCopyScreenshotsToClipboard")));
  EXPECT_TRUE(AfterCaptureActions::isEnabled(AfterCaptureAction::copy, AfterCaptureType::recording, test.defaults));
  // Off and on again stores true explicitly.
  auto *card = rowTitled<SettingsToggleRow>(&section, QStringLiteral("Show the preview card"))->control();
  card->click();
  card->click();
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("afterCapture.recording.showOverlay")), true);
}

TEST_F(SettingsPanesTest, SaveWithoutAskingFollowsAutomaticSavingUntilItIsSet) {
  SettingsPermissions permissions(test.probe, {});
  GeneralSettingsPane general(test.context, permissions);
  AfterCaptureActionsSection captures(AfterCaptureType::screenshot, QStringLiteral("After capturing"), test.defaults);
  EXPECT_FALSE(switchOf(&general, QStringLiteral("Save without asking where")));
  rowTitled<SettingsToggleRow>(&captures, QStringLiteral("Save to the folder"))->control()->click();
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("autoSaveScreenshots")), true);
  EXPECT_TRUE(switchOf(&general, QStringLiteral("Save without asking where")));

  rowTitled<SettingsToggleRow>(&general, QStringLiteral("Save without asking where"))->control()->click();
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("saveButtonUsesConfiguredFolder")), false);
  test.defaults.setBool(QStringLiteral("autoSaveScreenshots"), true);
  EXPECT_FALSE(switchOf(&general, QStringLiteral("Save without asking where")));
}

// --- Captures pane

TEST_F(SettingsPanesTest, AFreshProfileShowsTheCapturesDefaults) {
  ScreenshotsSettingsPane pane(test.context);
  EXPECT_EQ(chosenSegment(&pane, QStringLiteral("Countdown")), 0);
  EXPECT_FALSE(switchOf(&pane, QStringLiteral("Capture the window shadow")));
  EXPECT_TRUE(switchOf(&pane, QStringLiteral("Keep the texts in the library")));
  EXPECT_EQ(chosenSegment(&pane, QStringLiteral("Starting tool")), 1);
  EXPECT_TRUE(switchOf(&pane, QStringLiteral("Lighter preview to save memory")));
  EXPECT_EQ(chosenSegment(&pane, QStringLiteral("Format")), 0);
  auto *slider = pane.qualityRow()->findChild<SettingsQualitySlider *>();
  EXPECT_EQ(slider->percentText(), QStringLiteral("80%"));
  EXPECT_TRUE(pane.qualityRow()->isDimmed());
  // Screens here have no notch to remove.
  EXPECT_EQ(rowTitled(&pane, QStringLiteral("Remove the notch bar")), nullptr);
}

TEST_F(SettingsPanesTest, TheShortcutSectionOfCapturesListsTheFourStillCaptures) {
  ScreenshotsSettingsPane captures(test.context);
  EXPECT_EQ(rowTitles(captures.shortcuts()),
            (QStringList{settingsTitle(CaptureHotkeyAction::fullscreen), settingsTitle(CaptureHotkeyAction::window),
                         settingsTitle(CaptureHotkeyAction::area), settingsTitle(CaptureHotkeyAction::textCapture)}));
  VideoSettingsPane recordings(test.context);
  EXPECT_EQ(rowTitles(recordings.shortcuts()), QStringList{settingsTitle(CaptureHotkeyAction::screenRecording)});
}

TEST_F(SettingsPanesTest, AutomaticCompressionWithoutAFormatShowsJpeg) {
  test.defaults.setBool(QStringLiteral("autoCompressScreenshots"), true);
  ScreenshotsSettingsPane pane(test.context);
  EXPECT_EQ(chosenSegment(&pane, QStringLiteral("Format")), 1);
  EXPECT_FALSE(pane.qualityRow()->isDimmed());

  rowTitled<SettingsChoiceRow>(&pane, QStringLiteral("Format"))->control()->segment(0)->click();
  EXPECT_EQ(test.defaults.string(QStringLiteral("exportFormat")), QStringLiteral("png"));
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("autoCompressScreenshots")), false);
  EXPECT_TRUE(pane.qualityRow()->isDimmed());

  rowTitled<SettingsChoiceRow>(&pane, QStringLiteral("Format"))->control()->segment(2)->click();
  EXPECT_EQ(test.defaults.string(QStringLiteral("exportFormat")), QStringLiteral("heic"));
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("autoCompressScreenshots")), true);
  EXPECT_FALSE(pane.qualityRow()->isDimmed());
}

TEST_F(SettingsPanesTest, TheQualitySliderStoresWholeSteps) {
  ScreenshotsSettingsPane pane(test.context);
  auto *slider = pane.qualityRow()->findChild<SettingsQualitySlider *>();
  slider->moveTo(0.83);
  EXPECT_DOUBLE_EQ(test.defaults.doubleValue(QStringLiteral("compressionQuality")), 0.85);
  EXPECT_EQ(slider->percentText(), QStringLiteral("85%"));
  // Dragging past the ends stays within the range.
  slider->moveTo(slider->valueAt(-40));
  EXPECT_DOUBLE_EQ(test.defaults.doubleValue(QStringLiteral("compressionQuality")), 0.1);
  slider->moveTo(slider->valueAt(5000));
  EXPECT_EQ(slider->percentText(), QStringLiteral("100%"));
}

TEST_F(SettingsPanesTest, ACountdownChangedElsewhereMovesTheChoice) {
  ScreenshotsSettingsPane pane(test.context);
  test.defaults.setInteger(QStringLiteral("captureDelaySeconds"), 10);
  EXPECT_EQ(chosenSegment(&pane, QStringLiteral("Countdown")), 3);
  test.defaults.setInteger(QStringLiteral("captureDelaySeconds"), 7);
  EXPECT_EQ(chosenSegment(&pane, QStringLiteral("Countdown")), -1);
}

TEST_F(SettingsPanesTest, ThreeSecondsChosenHereDelayTheNextFullScreenCapture) {
  // The pane over the store the capture road reads.
  testsupport::FakeCaptureServices capture;
  capture.defaults.remove(QStringLiteral("captureDelaySeconds"));
  SettingsContext context = test.over(capture.defaults);
  ScreenshotsSettingsPane pane(context);
  rowTitled<SettingsChoiceRow>(&pane, QStringLiteral("Countdown"))->control()->segment(1)->click();

  capture.desktop.countdownAnswer = false;  // nothing is captured
  bool finished = false;
  capture.coordinator.performCaptureFullscreen([&](StillCaptureOutcome outcome) {
    finished = true;
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome.value().has_value());
  });
  EXPECT_TRUE(finished);
  EXPECT_EQ(capture.desktop.countdownSeconds, QList<int>{3});
  capture.defaults.remove(QStringLiteral("captureDelaySeconds"));
}

// --- Recordings pane

TEST_F(SettingsPanesTest, RecordingsRevealTheExportByDefaultAndOpenTheLibraryOnRecordings) {
  VideoSettingsPane pane(test.context);
  EXPECT_TRUE(switchOf(&pane, QStringLiteral("Show in the file manager")));
  rowTitled<SettingsToggleRow>(&pane, QStringLiteral("Show in the file manager"))->control()->click();
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("revealExportInFinder")), false);
  pane.findChild<QAbstractButton *>(QStringLiteral("openRecordings"))->click();
  ASSERT_EQ(test.libraryShows.size(), 1u);
  EXPECT_EQ(test.libraryShows[0], CaptureLibraryFilter::recordings);
}

// --- General pane

class GeneralPaneTest : public SettingsPanesTest {
protected:
  GeneralPaneTest() : permissions(test.probe, [](PermissionHelpTopic) {}) {}
  GeneralSettingsPane &pane() {
    if (!m_pane) m_pane = std::make_unique<GeneralSettingsPane>(test.context, permissions);
    return *m_pane;
  }
  QAbstractButton *resetButton() { return pane().findChild<QAbstractButton *>(QStringLiteral("exportFolderReset")); }

  SettingsPermissions permissions;
  std::unique_ptr<GeneralSettingsPane> m_pane;
};

TEST_F(GeneralPaneTest, TheExportFolderCanBeChosenAndResetToTheDefault) {
  EXPECT_EQ(pane().shownExportFolder(), QStringLiteral("~/Pictures/Glimmora"));
  EXPECT_TRUE(resetButton()->isHidden());

  const QString chosen = testsupport::sandboxHome() + QStringLiteral("/Shots");
  QDir().mkpath(chosen);
  test.chosenFolder = chosen;
  QSignalSpy checked(&pane(), &GeneralSettingsPane::exportDirectoryChecked);
  pane().chooseExportDirectory();
  ASSERT_TRUE(testsupport::waitUntil([&] { return checked.count() == 1; }));
  EXPECT_EQ(test.chooserStarts, QStringList{testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora")});
  EXPECT_EQ(test.defaults.string(QStringLiteral("exportDirectoryPath")), chosen);
  EXPECT_EQ(pane().shownExportFolder(), QStringLiteral("~/Shots"));
  EXPECT_FALSE(resetButton()->isHidden());
  EXPECT_TRUE(pane().exportFolderRow()->error().isEmpty());

  resetButton()->click();
  EXPECT_EQ(test.defaults.string(QStringLiteral("exportDirectoryPath")), QString());
  EXPECT_EQ(pane().shownExportFolder(), QStringLiteral("~/Pictures/Glimmora"));
  EXPECT_TRUE(resetButton()->isHidden());
}

TEST_F(GeneralPaneTest, AFolderOutsideHomeShowsItsFullPath) {
  test.defaults.setString(QStringLiteral("exportDirectoryPath"), QStringLiteral("/srv/captures"));
  EXPECT_EQ(pane().shownExportFolder(), QStringLiteral("/srv/captures"));
}

struct UnwritableFolderRow {
  const char *name;
  const char *folder;  // relative to the sandbox when it does not start with "/"
};

class UnwritableExportFolder : public GeneralPaneTest, public testing::WithParamInterface<UnwritableFolderRow> {};

TEST_P(UnwritableExportFolder, IsRefusedWithItsReasonAndNotStored) {
  QString folder = QString::fromUtf8(GetParam().folder);
  if (!folder.startsWith(u'/')) folder = testsupport::sandboxHome() + u'/' + folder;
  if (folder.endsWith(QStringLiteral("a-file"))) testsupport::writeFile(folder, "x");
  test.defaults.setString(QStringLiteral("exportDirectoryPath"), QStringLiteral("/kept"));
  test.chosenFolder = folder;
  QSignalSpy checked(&pane(), &GeneralSettingsPane::exportDirectoryChecked);
  pane().chooseExportDirectory();
  ASSERT_TRUE(testsupport::waitUntil([&] { return checked.count() == 1; }));
  EXPECT_EQ(test.defaults.string(QStringLiteral("exportDirectoryPath")), QStringLiteral("/kept"));
  EXPECT_TRUE(pane().exportFolderRow()->error().startsWith(QStringLiteral("I cannot save in that folder: ")))
      << pane().exportFolderRow()->error().toStdString();
  EXPECT_GT(pane().exportFolderRow()->error().size(), QStringLiteral("I cannot save in that folder: ").size());
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("glimmora")).isEmpty());
}

// /proc refuses new files even to the administrator, whom folder modes do not stop.
INSTANTIATE_TEST_SUITE_P(Folders, UnwritableExportFolder,
                         testing::Values(UnwritableFolderRow{"ReadOnlyFileSystem", "/proc"},
                                         UnwritableFolderRow{"Missing", "no-such-folder"},
                                         UnwritableFolderRow{"NotAFolder", "a-file"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The test write runs on a worker: of two quick choices only the later one
// is stored or refused, whichever check comes back first.
TEST_F(GeneralPaneTest, OnlyTheLatestChosenFolderCounts) {
  const QString good = testsupport::sandboxHome() + QStringLiteral("/Later");
  QDir().mkpath(good);
  QSignalSpy checked(&pane(), &GeneralSettingsPane::exportDirectoryChecked);
  test.chosenFolder = QStringLiteral("/proc");
  pane().chooseExportDirectory();
  test.chosenFolder = good;
  pane().chooseExportDirectory();
  ASSERT_TRUE(testsupport::waitUntil([&] { return checked.count() == 1; }));
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_EQ(checked.count(), 1) << "the earlier check is dropped";
  EXPECT_EQ(test.defaults.string(QStringLiteral("exportDirectoryPath")), good);
  EXPECT_TRUE(pane().exportFolderRow()->error().isEmpty());
}

TEST_F(GeneralPaneTest, CancellingThePickerChangesNothing) {
  test.chosenFolder.reset();
  pane().chooseExportDirectory();
  EXPECT_FALSE(test.defaults.contains(QStringLiteral("exportDirectoryPath")));
}

TEST_F(GeneralPaneTest, SettingsOtherPartsApplyAtOnceArePushed) {
  PreviewWindowCaptureExclusion exclusion(test.defaults);
  QWindow shelf;
  exclusion.registerWindow(&shelf);
  pane();
  rowTitled<SettingsToggleRow>(&pane(), QStringLiteral("Include the Glimmora windows"))->control()->click();
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("includeAppWindowsInCaptures")), true);
  EXPECT_EQ(exclusion.sharingType(&shelf), PreviewWindowCaptureExclusion::SharingType::readOnly);
  EXPECT_EQ(test.indexSyncs, 0);
  rowTitled<SettingsToggleRow>(&pane(), QStringLiteral("Analyze the captures"))->control()->click();
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("libraryAnalyzeCaptures")), false);
  EXPECT_EQ(test.indexSyncs, 1);
  // Sorting older captures needs a language model this system has no such row for.
  EXPECT_EQ(rowTitled(&pane(), QStringLiteral("Sort the older captures")), nullptr);
}

TEST_F(GeneralPaneTest, TheMascotsGroupStandsBetweenSystemAndCaptureVisibility) {
  test.neighbours.mascotSection = [] { return new SettingsGroup(QStringLiteral("Pobo and the side tab"), std::nullopt); };
  QStringList titles;
  for (const SettingsGroup *group : pane().findChildren<SettingsGroup *>()) titles << group->title();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Permissions"), QStringLiteral("Where to save"), QStringLiteral("Library"),
                                 QStringLiteral("System"), QStringLiteral("Pobo and the side tab"),
                                 QStringLiteral("Capture visibility")}));
}

TEST_F(GeneralPaneTest, PermissionRowsSwapAllowForTheMark) {
  test.probe->setGrants({SettingsPermissions::Kind::screenRecording});
  permissions.beginWatching();
  ASSERT_TRUE(testsupport::waitUntil([&] { return permissions.isGranted(SettingsPermissions::Kind::screenRecording); }));
  EXPECT_TRUE(pane().findChild<QWidget *>(QStringLiteral("allow.screenRecording"))->isHidden());
  EXPECT_FALSE(pane().findChild<QWidget *>(QStringLiteral("allowed.screenRecording"))->isHidden());
  EXPECT_FALSE(pane().findChild<QWidget *>(QStringLiteral("allow.camera"))->isHidden());
  pane().findChild<QAbstractButton *>(QStringLiteral("allow.camera"))->click();
  EXPECT_TRUE(testsupport::waitUntil([&] { return test.probe->requests() == QStringList{QStringLiteral("camera")}; }));
  permissions.endWatching();
}

TEST_F(GeneralPaneTest, AFailedLoginItemChangeShowsTheErrorLineAndTheRealStatus) {
  test.launchFailure = QStringLiteral("Could not write /x: Permission denied");
  auto *row = static_cast<SettingsToggleRow *>(pane().launchAtLoginRow());
  row->control()->click();
  EXPECT_EQ(test.launchRequests, std::vector<bool>{true});
  EXPECT_FALSE(row->control()->isOn());
  EXPECT_EQ(row->error(), QStringLiteral("I could not change that: Could not write /x: Permission denied"));

  test.launchFailure.reset();
  row->control()->click();
  EXPECT_TRUE(row->control()->isOn());
  EXPECT_TRUE(row->error().isEmpty());
}

TEST_F(GeneralPaneTest, TheSwitchCreatesAndRemovesTheAutostartEntry) {
  // The pane over the desktop's own autostart entry.
  SystemSettingsDesktop system;
  SettingsContext context = test.over(test.defaults, system);
  GeneralSettingsPane pane(context, permissions);
  auto *row = static_cast<SettingsToggleRow *>(pane.launchAtLoginRow());
  const QString entry = LaunchAtLoginController::entryPath();
  ASSERT_FALSE(QFile::exists(entry));
  row->control()->click();
  EXPECT_TRUE(row->control()->isOn());
  EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(entry))
                  .contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() +
                            QStringLiteral(" --autostart\n")));
  row->control()->click();
  EXPECT_FALSE(row->control()->isOn());
  EXPECT_FALSE(QFile::exists(entry));
}

// --- About pane

TEST_F(SettingsPanesTest, AboutShowsTheVersionAndNoUpdateWithoutAnUpdater) {
  SettingsAboutPane pane(test.context);
  EXPECT_EQ(pane.versionText(), AppVersion::current());
  EXPECT_FALSE(pane.checkButton()->isEnabled());
  EXPECT_TRUE(pane.foundLine()->isHidden());
  EXPECT_TRUE(pane.findChild<QAbstractButton *>(QStringLiteral("website"))->isEnabled());
  pane.findChild<QAbstractButton *>(QStringLiteral("website"))->click();
  pane.findChild<QAbstractButton *>(QStringLiteral("privacyPolicy"))->click();
  EXPECT_EQ(test.openedUrls, (QList<QUrl>{QUrl(QStringLiteral("https://example.org")),
                                          QUrl(QStringLiteral("https://example.org/privacy"))}));
  pane.findChild<QAbstractButton *>(QStringLiteral("seeWelcomeAgain"))->click();
  EXPECT_EQ(test.welcomeShows, 1);
}

// The ways online are the update check and the photo search; the fill
// pickers offer no wallpaper pack to download, so none is promised.
TEST_F(SettingsPanesTest, ThePrivacyLineNamesEveryWayOnlineAndNoOther) {
  SettingsAboutPane pane(test.context);
  const QString privacy = rowTitled(&pane, QStringLiteral("Privacy"))->detail();
  for (const char *use : {"new version", "photo"})
    EXPECT_TRUE(privacy.contains(QString::fromLatin1(use))) << use;
  EXPECT_FALSE(privacy.contains(QStringLiteral("pack"), Qt::CaseInsensitive)) << privacy.toStdString();
  EXPECT_FALSE(privacy.contains(QStringLiteral("download"), Qt::CaseInsensitive)) << privacy.toStdString();
}

TEST_F(SettingsPanesTest, TheNoticesOpenFromAFileOfTheirOwn) {
  SettingsAboutPane pane(test.context);
  pane.openNotices();
  ASSERT_EQ(test.openedUrls.size(), 1);
  const QString path = test.openedUrls[0].toLocalFile();
  EXPECT_TRUE(path.endsWith(QStringLiteral("/ThirdPartyNotices.txt")));
  QFile resource(QStringLiteral(":/ThirdPartyNotices.txt"));
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  EXPECT_EQ(testsupport::readFile(path), resource.readAll());
}

// Without a browser or a text viewer the user learns so, with the address
// or the file to copy; nothing fails silently.
TEST_F(SettingsPanesTest, WhatNoProgramOpensIsExplainedWithItsAddress) {
  test.opens = false;
  SettingsAboutPane pane(test.context);
  pane.findChild<QAbstractButton *>(QStringLiteral("privacyPolicy"))->click();
  ASSERT_NE(pane.openFailure(), nullptr);
  EXPECT_TRUE(pane.openFailure()->text().contains(QStringLiteral("privacy policy")));
  EXPECT_TRUE(pane.openFailure()->informativeText().contains(QStringLiteral("https://example.org/privacy")));
  auto *copy = pane.openFailure()->findChild<QAbstractButton *>(QStringLiteral("copy"));
  ASSERT_NE(copy, nullptr);
  QGuiApplication::clipboard()->clear();
  copy->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.org/privacy"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return pane.openFailure() == nullptr; }));

  pane.openNotices();
  ASSERT_NE(pane.openFailure(), nullptr);
  EXPECT_TRUE(pane.openFailure()->text().contains(QStringLiteral("third-party notices")));
  ASSERT_EQ(test.openedUrls.size(), 2);
  EXPECT_TRUE(pane.openFailure()->informativeText().contains(test.openedUrls.back().toLocalFile()));
  pane.openFailure()->reject();
  ASSERT_TRUE(testsupport::waitUntil([&] { return pane.openFailure() == nullptr; }));

  // When the browser takes the page, no alert.
  test.opens = true;
  pane.findChild<QAbstractButton *>(QStringLiteral("website"))->click();
  EXPECT_EQ(pane.openFailure(), nullptr);
}

}  // namespace
