#include "studio/inspector/StudioActionFooter.h"

#include "platform/UserDefaults.h"
#include "studio/inspector/RecordingExportOptionsPopover.h"
#include "studio/ShownText.h"
#include "studio/inspector/StudioProgressRing.h"
#include "studio/export/RecordingExportPreferences.h"
#include "support/TestEnvironment.h"
#include "ui/AppearanceScope.h"
#include "ui/GlassActionCapsule.h"
#include "ui/GlassIconButton.h"
#include "ui/InspectorPopover.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorToggle.h"
#include "ui/GlassCapsuleButton.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A project whose export the test moves by hand.
class FakeExportController final : public StudioExportController {
public:
  bool loaded = true;
  VideoCompressionSettings settings;
  State state;
  std::vector<VideoCompressionSettings> exports;
  int cancels = 0;
  QList<QUrl> revealed;

  [[nodiscard]] bool isLoaded() const override { return loaded; }
  [[nodiscard]] VideoCompressionSettings exportSettings() const override { return settings; }
  [[nodiscard]] State exportState() const override { return state; }
  void exportWith(const VideoCompressionSettings &chosen) override {
    exports.push_back(chosen);
    settings = chosen;
    set(State::exporting(0));
  }
  void cancelExport() override {
    ++cancels;
    set(State::idle());
  }
  void reveal(const QUrl &file) override { revealed << file; }
  void set(const State &next) {
    state = next;
    Q_EMIT changed();
  }
  void setLoaded(bool value) {
    loaded = value;
    Q_EMIT changed();
  }
};

class ActionFooter : public testing::Test {
protected:
  UserDefaults m_defaults{testsupport::sandboxHome() + QStringLiteral("/footer-defaults.json")};
  FakeExportController m_controller;
};

void fire(QTimer *timer) {
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(timer->isActive());
  timer->stop();
  QMetaObject::invokeMethod(timer, "timeout");
}

struct SummaryCase {
  const char *name;
  std::optional<VideoExportContainer> container;
  VideoCompressionResolution resolution;
  std::optional<VideoExportFrameRate> rate;
  const char *summary;
};

const SummaryCase kSummaryCases[] = {
    {"Defaults", std::nullopt, VideoCompressionResolution::original, std::nullopt, "MP4 · Full size · 60 fps"},
    {"Chosen", VideoExportContainer::mp4, VideoCompressionResolution::p720, VideoExportFrameRate::fps30,
     "MP4 · 720p · 30 fps"},
    {"ExplicitSixty", VideoExportContainer::mov, VideoCompressionResolution::p480, VideoExportFrameRate::fps60,
     "MOV · 480p · 60 fps"},
};

class FooterSummary : public testing::TestWithParam<SummaryCase> {};

TEST_P(FooterSummary, NamesContainerSizeAndFrameRate) {
  VideoCompressionSettings settings;
  settings.container = GetParam().container;
  settings.resolution = GetParam().resolution;
  settings.frameRate = GetParam().rate;
  EXPECT_EQ(StudioActionFooter::settingsSummary(settings), QString::fromUtf8(GetParam().summary));
}

INSTANTIATE_TEST_SUITE_P(Settings, FooterSummary, testing::ValuesIn(kSummaryCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ActionFooter, BeforeTheProjectHasLoadedNothingStarts) {
  m_controller.loaded = false;
  StudioActionFooter footer(m_controller, m_defaults, true);
  EXPECT_FALSE(footer.exportCapsule()->isEnabled());
  footer.pressExport();
  EXPECT_EQ(footer.optionsPopover(), nullptr);
  m_controller.setLoaded(true);
  EXPECT_TRUE(footer.exportCapsule()->isEnabled());
}

TEST_F(ActionFooter, ThePressOpensTheOptionsOrCancelsTheRunningExport) {
  StudioActionFooter footer(m_controller, m_defaults, true);
  footer.pressExport();
  ASSERT_NE(footer.optionsPopover(), nullptr);
  footer.closeOptions();
  m_controller.set(StudioExportController::State::exporting(0.42));
  EXPECT_EQ(footer.exportCapsule()->progress(), 0.42);
  EXPECT_EQ(footer.currentStatus().text, QString::fromUtf8("MP4 · Full size · 60 fps"));
  footer.pressExport();
  EXPECT_EQ(m_controller.cancels, 1);
  EXPECT_EQ(footer.optionsPopover(), nullptr) << "cancelling opens nothing";
  EXPECT_FALSE(footer.exportCapsule()->progress());
}

TEST_F(ActionFooter, AFinishedExportFlashesAndOffersItsFile) {
  StudioActionFooter footer(m_controller, m_defaults, true);
  EXPECT_FALSE(footer.revealButton()->isVisibleTo(&footer));
  const QUrl saved = QUrl::fromLocalFile(QStringLiteral("/home/someone/Movies/Demo.mov"));
  m_controller.set(StudioExportController::State::finished(saved));
  EXPECT_TRUE(footer.revealButton()->isVisibleTo(&footer));
  EXPECT_EQ(footer.exportFlash(), QStringLiteral("Exported"));
  EXPECT_EQ(footer.currentStatus().kind, StudioActionFooter::Status::Kind::exported);
  EXPECT_EQ(footer.currentStatus().text, QStringLiteral("Saved Demo.mov"));
  EXPECT_EQ(footer.statusKey(), QStringLiteral("exported-/home/someone/Movies/Demo.mov"));
  auto *flash = footer.findChild<QTimer *>(QStringLiteral("StudioExportFlashTimer"));
  EXPECT_EQ(flash->interval(), 2400);
  fire(flash);
  EXPECT_FALSE(footer.exportFlash());
  EXPECT_TRUE(footer.revealButton()->isVisibleTo(&footer)) << "the reveal button stays";
  footer.revealButton()->click();
  EXPECT_EQ(m_controller.revealed, QList<QUrl>{saved});
}

TEST_F(ActionFooter, AFailureShowsForSixSecondsAndAgainWhenItComesBack) {
  StudioActionFooter footer(m_controller, m_defaults, true);
  m_controller.set(StudioExportController::State::failed(QStringLiteral("Disk full")));
  EXPECT_EQ(footer.currentStatus().kind, StudioActionFooter::Status::Kind::failed);
  EXPECT_EQ(footer.currentStatus().text, QStringLiteral("Export failed: Disk full"));
  auto *expiry = footer.findChild<QTimer *>(QStringLiteral("StudioExportFailureTimer"));
  EXPECT_EQ(expiry->interval(), 6000);
  fire(expiry);
  EXPECT_EQ(footer.currentStatus().kind, StudioActionFooter::Status::Kind::summary);
  // The same failure again, after another state: shown again in full.
  m_controller.set(StudioExportController::State::exporting(0.1));
  m_controller.set(StudioExportController::State::failed(QStringLiteral("Disk full")));
  EXPECT_EQ(footer.currentStatus().kind, StudioActionFooter::Status::Kind::failed);
  EXPECT_TRUE(expiry->isActive());
}

// The exported file's name and the encoder's words are outside text: the
// status line's tooltip shows them as written.
TEST_F(ActionFooter, TheStatusTooltipShowsFileNamesAndFailuresAsWritten) {
  StudioActionFooter footer(m_controller, m_defaults, true);
  ASSERT_NE(footer.statusLine(), nullptr);
  m_controller.set(StudioExportController::State::finished(
      QUrl::fromLocalFile(QStringLiteral("/home/someone/Movies/") + studiotest::kMarkupFileNames[0])));
  EXPECT_EQ(studiotest::shownToolTip(footer.statusLine()->toolTip()),
            QStringLiteral("Show %1 in File Manager").arg(studiotest::kMarkupFileNames[0]));
  m_controller.set(StudioExportController::State::failed(QStringLiteral("<b>x</b> &amp; <img src=y>")));
  EXPECT_EQ(studiotest::shownToolTip(footer.statusLine()->toolTip()), footer.currentStatus().text);
  EXPECT_TRUE(footer.currentStatus().text.endsWith(QLatin1String("<b>x</b> &amp; <img src=y>")));
}

TEST_F(ActionFooter, WithoutTheStatusLineTheCapsuleStillWorks) {
  StudioActionFooter footer(m_controller, m_defaults, false);
  EXPECT_EQ(footer.statusLine(), nullptr);
  m_controller.set(StudioExportController::State::finished(QUrl::fromLocalFile(QStringLiteral("/tmp/a.mov"))));
  EXPECT_TRUE(footer.revealButton()->isVisibleTo(&footer));
  EXPECT_EQ(footer.exportFlash(), QStringLiteral("Exported"));
}

// The popover opened on settings that never chose a frame rate, motion blur or container.
class OptionsPopover : public testing::Test {
protected:
  void open(const VideoCompressionSettings &initial) {
    m_popover = std::make_unique<RecordingExportOptionsPopover>(
        initial, [this](const VideoCompressionSettings &chosen) { m_confirmed.push_back(chosen); },
        [this] { ++m_dismissed; }, m_defaults);
  }
  static void tap(InspectorSegmented *control, int segment) {
    QTest::mouseClick(control->segments().at(segment), Qt::LeftButton);
  }
  UserDefaults m_defaults{testsupport::sandboxHome() + QStringLiteral("/popover-defaults.json")};
  std::unique_ptr<RecordingExportOptionsPopover> m_popover;
  std::vector<VideoCompressionSettings> m_confirmed;
  int m_dismissed = 0;
};

TEST_F(OptionsPopover, ExportingUntouchedKeepsTheUnchosenSettingsUnsetAndStoresTheDefault) {
  VideoCompressionSettings initial;
  initial.speed = VideoCompressionSpeed::slow;
  open(initial);
  EXPECT_TRUE(m_popover->motionBlurRow()->toggle()->isOn());
  EXPECT_TRUE(m_popover->includeAudioRow()->toggle()->isOn());
  EXPECT_EQ(m_popover->hintText(), QStringLiteral("Plays on more platforms, including Windows, browsers, and Slack."));
  m_popover->popover()->confirmButton()->click();
  ASSERT_EQ(m_confirmed.size(), 1u);
  const VideoCompressionSettings &chosen = m_confirmed.front();
  EXPECT_FALSE(chosen.frameRate);
  EXPECT_FALSE(chosen.container);
  EXPECT_FALSE(chosen.motionBlurEnabled);
  EXPECT_EQ(chosen.speed, VideoCompressionSpeed::slow) << "no control for the speed: passed through";
  EXPECT_EQ(m_dismissed, 1);
  const auto stored = RecordingExportPreferences::lastSettings(m_defaults);
  EXPECT_EQ(stored.speed, VideoCompressionSpeed::slow);
  EXPECT_FALSE(stored.container);
}

TEST_F(OptionsPopover, ChoicesAreStoredExplicitlyAndTheHintFollowsTheFormat) {
  open(VideoCompressionSettings{});
  const auto rows = m_popover->segmentedRows();
  ASSERT_EQ(rows.size(), 5);
  tap(rows[0], 0);  // Quality: High
  tap(rows[1], 0);  // Codec: H.264
  tap(rows[2], 2);  // Resolution: 720p
  tap(rows[3], 1);  // Frame rate: 60 fps
  tap(rows[4], 1);  // Format: MP4
  EXPECT_EQ(m_popover->hintText(), QStringLiteral("Plays on more platforms, including Windows, browsers, and Slack."));
  tap(rows[4], 0);
  EXPECT_EQ(m_popover->hintText(), QStringLiteral("Native QuickTime format for Apple apps."));
  QTest::mouseClick(m_popover->includeAudioRow()->toggle(), Qt::LeftButton);
  QTest::mouseClick(m_popover->motionBlurRow()->toggle(), Qt::LeftButton);
  m_popover->confirm();
  ASSERT_EQ(m_confirmed.size(), 1u);
  const VideoCompressionSettings &chosen = m_confirmed.front();
  EXPECT_EQ(chosen.quality, VideoCompressionQuality::high);
  EXPECT_EQ(chosen.codec, VideoCompressionCodec::h264);
  EXPECT_EQ(chosen.resolution, VideoCompressionResolution::p720);
  EXPECT_EQ(chosen.frameRate, VideoExportFrameRate::fps60) << "chosen, so stored";
  EXPECT_EQ(chosen.container, VideoExportContainer::mov);
  EXPECT_TRUE(chosen.removeAudio);
  EXPECT_EQ(chosen.motionBlurEnabled, false);
}

TEST_F(OptionsPopover, CancelChangesNothing) {
  RecordingExportPreferences::setLastSettings(m_defaults, VideoCompressionSettings{});
  open(VideoCompressionSettings{});
  tap(m_popover->segmentedRows()[0], 2);
  m_popover->popover()->cancelButton()->click();
  EXPECT_TRUE(m_confirmed.empty());
  EXPECT_EQ(m_dismissed, 1);
  EXPECT_EQ(RecordingExportPreferences::lastSettings(m_defaults).quality, VideoCompressionQuality::medium);
}

struct RingCase {
  const char *name;
  double progress;
  double arc;
};

const RingCase kRingCases[] = {{"Zero", 0, 0.03}, {"Negative", -1, 0.03}, {"Half", 0.5, 0.5}, {"Over", 1.5, 1}};

class ProgressRing : public testing::TestWithParam<RingCase> {};

TEST_P(ProgressRing, ShowsAtLeastAShortArcAndAtMostTheCircle) {
  EXPECT_EQ(StudioProgressRing::arcFraction(GetParam().progress), GetParam().arc);
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressRing, testing::ValuesIn(kRingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Pictures of the footer and the options, light and dark, to look at.
TEST_F(ActionFooter, Photographs) {
  for (const bool dark : {false, true}) {
    const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
    QWidget page;
    AppearanceScope::setForcedDark(&page, dark);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 32) : QColor(246, 246, 247));
    page.setPalette(palette);
    auto *column = new QVBoxLayout(&page);
    auto *footer = new StudioActionFooter(m_controller, m_defaults, true);
    column->addWidget(footer);
    page.resize(340, 110);
    footer->exportCapsule()->setFocus();
    page.grab().save(testsupport::outputDir("studio-export") + "/footer-" + appearance + ".png");
    EXPECT_EQ(footer->currentStatus().text, QString::fromUtf8("MP4 · Full size · 60 fps"));

    RecordingExportOptionsPopover options(VideoCompressionSettings{}, {}, {}, m_defaults);
    AppearanceScope::setForcedDark(&options, dark);
    options.adjustSize();
    options.grab().save(testsupport::outputDir("studio-export") + "/options-" + appearance + ".png");
    EXPECT_GT(options.height(), 300);
  }
}

}  // namespace
