#include "SettingsTestSupport.h"

#include "platform/Appearance.h"
#include "settings/PoboTile.h"
#include "settings/SettingsChoiceRow.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsKeyCap.h"
#include "settings/SettingsPill.h"
#include "settings/SettingsSegmented.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsToggleRow.h"
#include "settings/WelcomeArt.h"
#include "ui/Font.h"

#include <QGraphicsOpacityEffect>
#include <QFontMetricsF>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

class SettingsControlsTest : public testing::Test {
protected:
  SettingsControlsTest()
      : defaults(testsupport::sandboxHome() + QStringLiteral("/controls-") +
                 QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 QStringLiteral(".json")) {
    Appearance::shared().forceReducedMotion(true);
  }
  ~SettingsControlsTest() override { Appearance::shared().forceReducedMotion(std::nullopt); }

  UserDefaults defaults;
};

TEST_F(SettingsControlsTest, ASwitchWritesTheOppositeAndFollowsOutsideChanges) {
  const QString key = QStringLiteral("playSounds");
  SettingsSwitch control(SettingsBindings::boolean(defaults, key, true), QStringLiteral("Play sounds"));
  EXPECT_TRUE(control.isOn());
  EXPECT_DOUBLE_EQ(control.knobPosition(), 1.0);
  control.click();
  EXPECT_EQ(defaults.storedBool(key), false);
  EXPECT_FALSE(control.isOn());
  EXPECT_DOUBLE_EQ(control.knobPosition(), 0.0);

  defaults.setBool(key, true);  // another window
  EXPECT_TRUE(control.isOn());
  EXPECT_DOUBLE_EQ(control.knobPosition(), 1.0);
  EXPECT_TRUE(control.isChecked());
}

TEST_F(SettingsControlsTest, ASwitchSlidesWithTheSpringUnlessMotionIsReduced) {
  Appearance::shared().forceReducedMotion(false);
  const QString key = QStringLiteral("slide");
  SettingsSwitch control(SettingsBindings::boolean(defaults, key, false), QStringLiteral("Slide"));
  defaults.setBool(key, true);
  EXPECT_LT(control.knobPosition(), 1.0);
  EXPECT_TRUE(testsupport::waitUntil([&] { return control.knobPosition() > 0.999; }, 2000));
}

TEST_F(SettingsControlsTest, ADimmedRowTakesNoClicksAndFadesEverything) {
  const QString key = QStringLiteral("dimmed");
  SettingsToggleRow row(QStringLiteral("Row"), QString(), QString(), QString(),
                        SettingsBindings::boolean(defaults, key, false), true);
  row.resize(500, 60);
  row.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
  QTest::mouseClick(row.control(), Qt::LeftButton, {}, QPoint(19, 11));
  EXPECT_FALSE(defaults.contains(key));
  auto *fade = qobject_cast<QGraphicsOpacityEffect *>(row.graphicsEffect());
  ASSERT_NE(fade, nullptr);
  EXPECT_DOUBLE_EQ(fade->opacity(), SettingsRow::kDimmedOpacity);

  row.setDimmed(false);
  EXPECT_EQ(row.graphicsEffect(), nullptr);
  QTest::mouseClick(row.control(), Qt::LeftButton, {}, QPoint(19, 11));
  EXPECT_EQ(defaults.storedBool(key), true);
}

TEST_F(SettingsControlsTest, ARowFollowsItsDimmingCondition) {
  SettingsRow row(QStringLiteral("Quality"), nullptr);
  row.bindDimmed(SettingsBindings::boolean(defaults, QStringLiteral("off"), true));
  EXPECT_TRUE(row.isDimmed());
  defaults.setBool(QStringLiteral("off"), false);
  EXPECT_FALSE(row.isDimmed());
  EXPECT_TRUE(row.isEnabled());
}

TEST_F(SettingsControlsTest, TheToggleRowShowsTheFootnoteAboveTheError) {
  SettingsToggleRow row(QStringLiteral("Title"), QStringLiteral("Detail"), QStringLiteral("<b>error</b>"),
                        QStringLiteral("Footnote"), SettingsBindings::boolean(defaults, QStringLiteral("k"), false));
  EXPECT_EQ(row.visibleLines(), (QStringList{QStringLiteral("Title"), QStringLiteral("Detail"),
                                             QStringLiteral("Footnote"), QStringLiteral("<b>error</b>")}));
  row.setError(QString());
  row.setDetail(QString());
  EXPECT_EQ(row.visibleLines(), (QStringList{QStringLiteral("Title"), QStringLiteral("Footnote")}));
}

TEST_F(SettingsControlsTest, SegmentsAreChosenByValue) {
  const QString key = QStringLiteral("captureDelaySeconds");
  SettingsSegmented choice(QStringLiteral("Countdown"),
                           {{qint64(0), QStringLiteral("Off")}, {qint64(3), QStringLiteral("3 s")},
                            {qint64(3), QStringLiteral("Also 3")}, {qint64(10), QStringLiteral("10 s")}},
                           SettingsBindings::integer(defaults, key, 0));
  EXPECT_TRUE(choice.isChosen(0));
  defaults.setInteger(key, 7);  // a value no option offers
  for (int i = 0; i < choice.count(); ++i) EXPECT_FALSE(choice.isChosen(i)) << i;
  choice.segment(1)->click();
  EXPECT_EQ(defaults.integerValue(key), 3);
  EXPECT_TRUE(choice.isChosen(1));
  EXPECT_TRUE(choice.isChosen(2));  // the same value
  EXPECT_FALSE(choice.isChosen(3));
}

TEST_F(SettingsControlsTest, ClickingTheChosenSegmentWritesItAgain) {
  const QString key = QStringLiteral("annotationStartingTool");
  int writes = 0;
  auto binding = SettingsBindings::text(defaults, key, QStringLiteral("select"));
  auto write = binding.write;
  binding.write = [&](const QVariant &value) {
    ++writes;
    write(value);
  };
  SettingsSegmented choice(QStringLiteral("Starting tool"),
                           {{QStringLiteral("select"), QStringLiteral("Select")}, {QStringLiteral("text"), QStringLiteral("Text")}},
                           binding);
  choice.segment(0)->click();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(defaults.string(key), QStringLiteral("select"));
  EXPECT_TRUE(choice.isChosen(0));
}

struct PillRow {
  const char *name;
  int height;
  int inset;
  qreal titleSize;
};

class PillSizes : public testing::TestWithParam<PillRow> {};

TEST_P(PillSizes, TwentyEightPointsTakeTheSmallerType) {
  const PillRow &row = GetParam();
  SettingsPill pill(QStringLiteral("Allow"), SettingsPill::Kind::control, row.height);
  const QFont title = Font::system(row.titleSize, QFont::DemiBold);
  EXPECT_EQ(pill.sizeHint().height(), row.height);
  EXPECT_EQ(pill.sizeHint().width(), int(std::ceil(QFontMetricsF(title).horizontalAdvance(QStringLiteral("Allow")))) +
                                         2 * row.inset);
}

INSTANTIATE_TEST_SUITE_P(Heights, PillSizes,
                         testing::Values(PillRow{"Row", 28, 12, 12}, PillRow{"Welcome", 30, 14, 13},
                                         PillRow{"Hero", 32, 14, 13}, PillRow{"Footer", 34, 14, 13}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsKeyCapSize, AKeyIsAtLeastTwentyEightWideAndLongNamesWiden) {
  EXPECT_EQ(SettingsKeyCap(QStringLiteral("L"), 28).sizeHint().width(), 28);
  EXPECT_GT(SettingsKeyCap(QStringLiteral("Space"), 28).sizeHint().width(), 28);
  EXPECT_GE(SettingsKeyCap(QStringLiteral("⌥"), 26).sizeHint().height(), 26);
}

TEST(SettingsGroupCard, DividersStandBetweenRowsOnly) {
  for (int count : {1, 3}) {
    SettingsGroup group(QStringLiteral("Group"), std::nullopt);
    for (int i = 0; i < count; ++i) group.addRow(new SettingsRow(QStringLiteral("Row %1").arg(i), nullptr));
    group.resize(400, group.sizeHint().height());
    group.show();
    QCoreApplication::processEvents();
    const QList<QWidget *> rows = group.rows();
    const QList<int> dividers = group.dividerPositions();
    ASSERT_EQ(dividers.size(), count - 1);
    for (int i = 1; i < count; ++i) EXPECT_EQ(dividers[i - 1], rows[i]->y() - 1);
  }
}

// Every mascot picture a tile, the About pane or the update window asks for by name.
const char *const kPoseNames[] = {
    "PoboAcenando", "PoboApontando", "PoboCelebrando", "PoboComIdeia", "PoboComLupa", "PoboDormindo", "PoboFeliz",
    "PoboNormal",   "PoboPensando",  "PoboPiscando",   "PoboSurpreso", "PoboIdeia",   "PoboLaptop",   "PoboDocumento",
    "PoboChecklist", "PoboCorrendo", "PoboLupa",       "PoboCoracao",  "PoboGiro34",
};

int paintedPixels(const QImage &image) {
  int painted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0;
  return painted;
}

class WelcomePictures : public testing::TestWithParam<const char *> {};

TEST_P(WelcomePictures, EveryNamedPoseIsDrawnAtTheAskedWidth) {
  const QString name = QString::fromLatin1(GetParam());
  EXPECT_TRUE(PoboTile(name, QSizeF(104, 92), 26, 96).hasPicture());
  const QImage image = PoboTile::picture(name, 96, 2.0);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 192);
  EXPECT_DOUBLE_EQ(image.deviceIndependentSize().width(), 96);
  EXPECT_GT(paintedPixels(image), image.width() * image.height() / 20) << "mostly empty";
}

INSTANTIATE_TEST_SUITE_P(Names, WelcomePictures, testing::ValuesIn(kPoseNames),
                         [](const auto &info) { return std::string(info.param); });

TEST(WelcomePictures, TheBrandPicturesKeepTheirProportions) {
  const struct {
    const char *name;
    double aspect;
  } brands[] = {{"BrandWordmark", 235.0 / 59}, {"BrandLockup", 13.0 / 3}};
  for (const auto &brand : brands) {
    const QString name = QString::fromLatin1(brand.name);
    ASSERT_TRUE(WelcomeArt::contains(name)) << brand.name;
    const QSizeF natural = WelcomeArt::naturalSize(name);
    EXPECT_NEAR(natural.width() / natural.height(), brand.aspect, 0.1) << brand.name;
    const QImage image = WelcomeArt::render(name, 230, 1.0);
    EXPECT_GT(paintedPixels(image), image.width() * image.height() / 20) << brand.name;
  }
}

TEST(WelcomePictures, TheWordmarkTakesTheLabelColour) {
  const QImage light = WelcomeArt::render(QStringLiteral("BrandWordmark"), 235, 1.0, QColor(0x12, 0x14, 0x1C));
  const QImage dark = WelcomeArt::render(QStringLiteral("BrandWordmark"), 235, 1.0, QColor(0xF6, 0xF4, 0xEF));
  QSet<QRgb> lightColours;
  QSet<QRgb> darkColours;
  for (int y = 0; y < light.height(); ++y)
    for (int x = 0; x < light.width(); ++x) {
      if (qAlpha(light.pixel(x, y)) == 255) lightColours.insert(light.pixel(x, y));
      if (qAlpha(dark.pixel(x, y)) == 255) darkColours.insert(dark.pixel(x, y));
    }
  EXPECT_TRUE(lightColours.contains(qRgb(0x12, 0x14, 0x1C)));
  EXPECT_TRUE(darkColours.contains(qRgb(0xF6, 0xF4, 0xEF)));
  EXPECT_FALSE(darkColours.contains(qRgb(0x01, 0x02, 0x03)));
  EXPECT_FALSE(PoboTile(QStringLiteral("PoboNoSuchPose"), QSizeF(10, 10), 2, 8).hasPicture());
}

}  // namespace
