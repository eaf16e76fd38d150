#include "RenderSheet.h"

#include "platform/Appearance.h"
#include "support/HeldPool.h"
#include "support/TestEnvironment.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/GlassActionCapsule.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassConfirmButton.h"
#include "ui/GlassIconButton.h"
#include "ui/GlassMenuButton.h"
#include "ui/GlassSurface.h"
#include "ui/KeyCap.h"
#include "ui/Palette.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using rendersheet::State;

struct ForegroundRow {
  const char *name;
  bool inked;
  bool tinted;
  bool enabled;
  QRgb light;  // expected, with alpha
  QRgb dark;
};

namespace {

QRgb argb(const QColor &c) { return c.rgba(); }

const ForegroundRow kForegroundRows[] = {
    {"tintedEnabled", false, true, true, qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 255)},
    {"tintedDisabled", true, true, false, qRgba(255, 255, 255, 128), qRgba(255, 255, 255, 128)},
    {"inkedEnabled", true, false, true, qRgba(0xF6, 0xF4, 0xEF, 255), qRgba(0x12, 0x14, 0x1C, 255)},
    {"inkedDisabled", true, false, false, qRgba(0xF6, 0xF4, 0xEF, 128), qRgba(0x12, 0x14, 0x1C, 128)},
    {"plainEnabled", false, false, true, qRgba(0x12, 0x14, 0x1C, 255), qRgba(0xF6, 0xF4, 0xEF, 255)},
    {"plainDisabled", false, false, false, qRgba(0x12, 0x14, 0x1C, 82), qRgba(0xF6, 0xF4, 0xEF, 82)},
};

class GlassForeground : public testing::TestWithParam<ForegroundRow> {};

// A widget that paints glass of the given description over a known ground.
QImage paintGlass(const GlimmoraGlass &glass, bool dark) {
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(QColor(0, 0, 200));
  QPainter painter(&image);
  QPainterPath shape;
  shape.addRect(0, 0, 40, 20);
  QWidget context;
  AppearanceScope::setForcedDark(&context, dark);
  auto *child = new QWidget(&context);
  GlassSurface::paintBackground(painter, shape, glass, child);
  return image;
}

}  // namespace

TEST_P(GlassForeground, FollowsTintThenInkThenPlainRule) {
  const ForegroundRow &row = GetParam();
  EXPECT_EQ(argb(GlassSurface::foreground(row.inked, row.tinted, row.enabled, false)), row.light);
  EXPECT_EQ(argb(GlassSurface::foreground(row.inked, row.tinted, row.enabled, true)), row.dark);
}

INSTANTIATE_TEST_SUITE_P(Glass, GlassForeground, testing::ValuesIn(kForegroundRows),
                         [](const auto &info) { return std::string(info.param.name); });

// A standing tool dock's outline and a wide bar's are stroked on the painting
// thread, not through Qt's pool, which the picture workers may keep busy:
// along the edges, and nowhere well inside or outside them.
TEST(GlassSurface, OutlinesAreStrokedWithoutWaitingForThePool) {
  QWidget context;
  AppearanceScope::setForcedDark(&context, true);  // a light outline on the black ground
  for (const QRectF bounds : {QRectF(20.5, 10.25, 48, 420), QRectF(8.25, 460.5, 600, 44)}) {
    QImage image(640, 520, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    const QPainterPath shape = Drawing::capsule(bounds);
    EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld([&] { GlassSurface::paintOutline(painter, shape, &context); }))
        << bounds.width() << "x" << bounds.height();
    painter.end();
    const QPoint middle = bounds.center().toPoint();
    const QPoint onLeft(int(bounds.left()), middle.y());
    const QPoint onTop(middle.x(), int(bounds.top()));
    EXPECT_GT(qRed(image.pixel(onLeft)) + qRed(image.pixel(onTop)), 0) << "the outline along the edges";
    EXPECT_EQ(image.pixel(middle), qRgb(0, 0, 0)) << "inside";
    EXPECT_EQ(image.pixel(onLeft - QPoint(3, 0)), qRgb(0, 0, 0)) << "outside";
  }
}

TEST(GlassSurface, ClearGlassIsThinnerThanRegularAndTintKeepsItsOwnAlpha) {
  const QColor regular = GlassSurface::materialColor(GlimmoraGlass::Variant::regular, false, false);
  const QColor clear = GlassSurface::materialColor(GlimmoraGlass::Variant::clear, false, false);
  EXPECT_LT(clear.alphaF(), regular.alphaF());
  EXPECT_EQ(GlassSurface::materialColor(GlimmoraGlass::Variant::regular, true, true).alpha(), 255);

  // Black at 20 % over the material: exactly one more layer, not stronger.
  GlimmoraGlass tinted;
  tinted.tint = Color::fixed(QColor::fromRgbF(0, 0, 0, 0.2f));
  const QColor plain = paintGlass(GlimmoraGlass{}, false).pixelColor(20, 10);
  const QColor withTint = paintGlass(tinted, false).pixelColor(20, 10);
  EXPECT_NEAR(withTint.redF(), plain.redF() * 0.8, 0.02);
  EXPECT_NEAR(withTint.blueF(), plain.blueF() * 0.8, 0.02);
}

TEST(GlassSurface, InteractiveFlagChangesNothingInTheMaterialLook) {
  GlimmoraGlass interactive;
  interactive.isInteractive = true;
  EXPECT_EQ(paintGlass(interactive, true), paintGlass(GlimmoraGlass{}, true));
}

TEST(GlassCapsuleButton, UsesCompactSizesBelowTwentyEightPoints) {
  const auto compact = GlassCapsuleButton::metrics(27.5);
  const auto regular = GlassCapsuleButton::metrics(28);
  EXPECT_EQ(compact.horizontalPadding, 11);
  EXPECT_EQ(compact.symbolSize, 10.5);
  EXPECT_EQ(compact.titleSize, 11.5);
  EXPECT_EQ(regular.horizontalPadding, 13);
  EXPECT_EQ(regular.symbolSize, 11);
  EXPECT_EQ(regular.titleSize, 12);
}

TEST(GlassCapsuleButton, LongTitleWidensTheButtonAndIsNeverCut) {
  GlassCapsuleButton shortOne(QStringLiteral("Crop"), {}, 30);
  GlassCapsuleButton longOne(QStringLiteral("Crop every capture to the same ratio"), {}, 30);
  EXPECT_GT(longOne.sizeHint().width(), shortOne.sizeHint().width() + 100);
  EXPECT_EQ(longOne.sizeHint().height(), 30);
}

TEST(GlassCapsuleButton, ClickRunsTheActionOnlyInsideTheCapsule) {
  int runs = 0;
  GlassCapsuleButton button(QStringLiteral("Crop"), QStringLiteral("crop"), 30, true, std::nullopt, [&] { ++runs; });
  button.resize(button.sizeHint());
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, 15));
  EXPECT_EQ(runs, 1);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));  // outside the rounded end
  EXPECT_EQ(runs, 1);
  button.setEnabled(false);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, 15));
  EXPECT_EQ(runs, 1);
}

TEST(GlassIconButton, HitAreaIsTheCircle) {
  int runs = 0;
  GlassIconButton button(QStringLiteral("gearshape"), QStringLiteral("Settings"), 32, 13, false, std::nullopt,
                         [&] { ++runs; });
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(16, 16));
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(button.toolTip(), QStringLiteral("Settings"));
  EXPECT_EQ(button.accessibleName(), QStringLiteral("Settings"));
}

TEST(GlassMenuButton, TooltipFallsBackToTheTitleAndClickOpensTheMenu) {
  GlassMenuButton button(QStringLiteral("16:9"), QStringLiteral("aspectratio"), 30);
  EXPECT_EQ(button.toolTip(), QStringLiteral("16:9"));
  GlassMenuButton helped(QStringLiteral("16:9"), QStringLiteral("aspectratio"), 30, QStringLiteral("Crop aspect ratio"));
  EXPECT_EQ(helped.toolTip(), QStringLiteral("Crop aspect ratio"));
  button.menu()->addAction(QStringLiteral("Freeform"));
  button.resize(button.sizeHint());
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, 15));
  EXPECT_TRUE(testsupport::waitUntil([&] { return button.menu()->isVisible(); }, 2000));
  button.menu()->hide();
}

TEST(GlassConfirmButton, EveryClickRunsTheActionAndRestartsTheConfirmation) {
  Appearance::shared().forceReducedMotion(true);
  int runs = 0;
  GlassConfirmButton button(QStringLiteral("doc.on.doc"), QStringLiteral("Copy Text"), QStringLiteral("Copied"), 32,
                            [&] { ++runs; });
  button.show();
  QElapsedTimer clock;
  clock.start();
  button.click();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(button.isConfirmed());
  EXPECT_EQ(button.systemImage(), QStringLiteral("checkmark"));
  EXPECT_EQ(button.toolTip(), QStringLiteral("Copied"));

  QTest::qWait(1000);
  button.click();
  const qint64 secondClick = clock.elapsed();
  EXPECT_EQ(runs, 2);
  // Past 1.4 s after the first click the checkmark still shows.
  QTest::qWait(int(std::max<qint64>(0, 1400 + 250 - clock.elapsed())));
  if (clock.elapsed() - secondClick < 1300) {
    EXPECT_TRUE(button.isConfirmed());
  }
  ASSERT_TRUE(testsupport::waitUntil([&] { return !button.isConfirmed(); }, 3000));
  EXPECT_GE(clock.elapsed() - secondClick, GlassConfirmButton::kConfirmationMs - 20);
  EXPECT_EQ(button.systemImage(), QStringLiteral("doc.on.doc"));
  EXPECT_EQ(button.toolTip(), QStringLiteral("Copy Text"));
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST(GlassConfirmButton, LeavingTheScreenCancelsThePendingReset) {
  GlassConfirmButton button(QStringLiteral("doc.on.doc"), QStringLiteral("Copy"), QStringLiteral("Copied"), 32);
  button.show();
  button.click();
  ASSERT_TRUE(button.isConfirmed());
  button.hide();
  EXPECT_FALSE(button.isConfirmed());
  EXPECT_FALSE(button.findChild<QTimer *>() && button.findChild<QTimer *>()->isActive());
}

TEST(KeyCap, SingleCharactersAreSquareAndWordsArePadded) {
  EXPECT_EQ(KeyCap(QStringLiteral("K")).sizeHint(), QSize(22, 22));
  EXPECT_EQ(KeyCap(QStringLiteral("K"), true).sizeHint(), QSize(18, 18));
  const KeyCap esc(QStringLiteral("esc"));
  EXPECT_EQ(esc.sizeHint().height(), 22);
  EXPECT_GT(esc.sizeHint().width(), 22);
  const KeyCap escSmall(QStringLiteral("esc"), true);
  EXPECT_LT(escSmall.sizeHint().width(), esc.sizeHint().width());
}

TEST(GlassControls, Pictures) {
  const QList<State> states{rendersheet::atRest(), rendersheet::hovered(), rendersheet::pressed(),
                            rendersheet::disabled()};
  const auto row = [](QWidget *stage, std::initializer_list<QWidget *> widgets) {
    auto *holder = new QWidget(stage);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *w : widgets) layout->addWidget(w);
    return holder;
  };
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("glass_icon_buttons"),
      [&](QWidget *stage) {
        return row(stage, {new GlassIconButton(QStringLiteral("gearshape"), QStringLiteral("Settings"), 32, 13),
                           new GlassIconButton(QStringLiteral("sidebar.right"), QStringLiteral("Inspector"), 32, 13,
                                               true),
                           new GlassIconButton(QStringLiteral("trash"), QStringLiteral("Delete"), 32, 13, false,
                                               Palette::record()),
                           new GlassConfirmButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy"),
                                                  QStringLiteral("Copied"), 32),
                           new KeyCap(QStringLiteral("esc")), new KeyCap(QStringLiteral("K")),
                           new KeyCap(QStringLiteral("esc"), true)});
      },
      states, Palette::editorGround()));
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("glass_capsule_buttons"),
      [&](QWidget *stage) {
        auto *menu = new GlassMenuButton(QStringLiteral("16:9"), QStringLiteral("aspectratio"), 30);
        return row(stage, {new GlassCapsuleButton(QStringLiteral("Reset"), {}, 30),
                           new GlassCapsuleButton(QStringLiteral("Crop"), QStringLiteral("crop"), 30, true),
                           new GlassCapsuleButton(QStringLiteral("Text"), QStringLiteral("textformat"), 26),
                           new GlassCapsuleButton(QStringLiteral("Record"), QStringLiteral("record.circle"), 30, false,
                                                  Palette::record()),
                           menu});
      },
      states, Palette::editorGround()));
}

TEST(GlassControls, PickedStatesOfTheConfirmButton) {
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("glass_confirm_button"),
      [](QWidget *stage) {
        return new GlassConfirmButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy"), QStringLiteral("Copied"),
                                      32, {}, stage);
      },
      {rendersheet::atRest(), {QStringLiteral("confirmed"), [](QWidget *w) {
                                 Appearance::shared().forceReducedMotion(true);
                                 static_cast<GlassConfirmButton *>(w)->click();
                                 Appearance::shared().forceReducedMotion(std::nullopt);
                               }}},
      Palette::editorGround()));
}

// --- action capsule ---------------------------------------------------------

namespace {

std::unique_ptr<GlassActionCapsule> capsule(std::optional<double> progress, std::optional<QString> stage = {},
                                            std::optional<QString> flash = {}, bool prominent = true,
                                            bool collapsed = false) {
  return std::make_unique<GlassActionCapsule>(QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"),
                                              progress, stage, flash, prominent, collapsed, 36);
}

}  // namespace

TEST(GlassActionCapsule, RunningTitleShowsStageAndPercentage) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(capsule(0.42)->runningTitle(), QStringLiteral("42%"));
  EXPECT_EQ(capsule(0.5, QStringLiteral("Rendering"))->runningTitle(), QStringLiteral("Rendering 50%"));
  EXPECT_EQ(capsule(0.0)->runningTitle(), QStringLiteral("0%"));
  EXPECT_EQ(capsule(1.2)->runningTitle(), QStringLiteral("120%"));
  EXPECT_EQ(capsule(-0.2)->runningTitle(), QStringLiteral("-20%"));
}

TEST(GlassActionCapsule, FillIsClampedWhileTheTextIsNot) {
  EXPECT_EQ(capsule(std::nullopt)->fillFraction(), 0.0);
  EXPECT_EQ(capsule(0.0)->fillFraction(), 0.0);
  EXPECT_EQ(capsule(-0.5)->fillFraction(), 0.0);
  EXPECT_EQ(capsule(0.3)->fillFraction(), 0.3);
  EXPECT_EQ(capsule(1.2)->fillFraction(), 1.0);
}

TEST(GlassActionCapsule, LooksFollowTheirPrecedence) {
  using Look = GlassActionCapsule::Look;
  EXPECT_EQ(capsule(std::nullopt)->look(), Look::rest);
  EXPECT_EQ(capsule(0.1)->look(), Look::running);
  EXPECT_EQ(capsule(std::nullopt, {}, QStringLiteral("Saved"))->look(), Look::flash);
  EXPECT_EQ(capsule(0.1, {}, QStringLiteral("Saved"))->look(), Look::running);  // flash waits for progress to clear
  EXPECT_EQ(capsule(0.1, {}, {}, true, true)->look(), Look::collapsed);
}

TEST(GlassActionCapsule, HelpTextOffersCancellingWhileRunning) {
  EXPECT_EQ(capsule(std::nullopt)->helpText(), QStringLiteral("Export"));
  EXPECT_EQ(capsule(0.3)->helpText(), QStringLiteral("Cancel Export"));
  EXPECT_EQ(capsule(0.3)->toolTip(), QStringLiteral("Cancel Export"));
}

TEST(GlassActionCapsule, HoveringARunningCapsuleShowsCancel) {
  auto running = capsule(0.3, QStringLiteral("Rendering"));
  rendersheet::hover(running.get());
  EXPECT_EQ(running->runningTitle(), QStringLiteral("Cancel"));
  auto resting = capsule(std::nullopt);
  rendersheet::hover(resting.get());
  EXPECT_EQ(resting->look(), GlassActionCapsule::Look::rest);
}

TEST(GlassActionCapsule, GlassAndInkFollowTheirTables) {
  QWidget light;
  AppearanceScope::setForcedDark(&light, false);
  const auto make = [&](std::optional<double> progress, std::optional<QString> flash, bool prominent) {
    auto *c = new GlassActionCapsule(QStringLiteral("Edit"), QStringLiteral("pencil"), progress, {}, flash, prominent,
                                     false, 36, {}, &light);
    return c;
  };
  // Running: untinted, label ink.
  auto *running = make(0.4, QStringLiteral("Saved"), true);
  EXPECT_FALSE(running->glass().tint.has_value());
  EXPECT_EQ(running->baseInk(), Palette::label().resolve(false));
  // Flash at rest: success tint, white ink.
  auto *flash = make(std::nullopt, QStringLiteral("Saved"), false);
  EXPECT_EQ(flash->glass().tint, Palette::success());
  EXPECT_EQ(flash->baseInk(), QColor(Qt::white));
  // Disabled with flash: no success tint; prominent gets the accent at 45 %.
  flash->setEnabled(false);
  EXPECT_FALSE(flash->glass().tint.has_value());
  EXPECT_EQ(flash->baseInk(), Palette::disabledLabel().resolve(false));
  auto *prominent = make(std::nullopt, QStringLiteral("Saved"), true);
  prominent->setEnabled(false);
  EXPECT_EQ(prominent->glass().tint, Palette::accent().withOpacity(0.45));
  EXPECT_EQ(prominent->baseInk(), Palette::onAccent().withOpacity(0.5).resolve(false));
  EXPECT_FALSE(prominent->glass().isInteractive);
  // At rest, prominent: accent glass and on-accent ink.
  auto *rest = make(std::nullopt, std::nullopt, true);
  EXPECT_EQ(rest->glass().tint, Palette::accent());
  EXPECT_EQ(rest->baseInk(), Palette::onAccent().resolve(false));
}

TEST(GlassActionCapsule, CollapsedIsACircleOfItsHeightAndClicksAlwaysRunTheAction) {
  int runs = 0;
  GlassActionCapsule c(QStringLiteral("Done"), QStringLiteral("checkmark"), 0.5, {}, {}, true, true, 36,
                       [&] { ++runs; });
  EXPECT_EQ(c.minimumWidth(), 36);
  EXPECT_EQ(c.maximumWidth(), 36);
  c.resize(36, 36);
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(18, 18));
  c.setCollapsed(false);
  c.setProgress(std::nullopt);
  c.resize(200, 36);
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(100, 18));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(c.maximumWidth(), QWIDGETSIZE_MAX);
}

TEST(GlassActionCapsule, ProgressFillGlidesUnlessMotionIsReduced) {
  Appearance::shared().forceReducedMotion(false);
  auto glide = capsule(0.1);
  glide->setProgress(0.9);
  QTest::qWait(60);
  // Caught mid-way, the fill is drawn narrower than its target.
  QImage frame(glide->size(), QImage::Format_ARGB32);
  glide->resize(300, 36);
  frame = glide->grab().toImage();
  const QColor accent = Palette::accent().resolve(glide.get());
  EXPECT_NE(frame.pixelColor(int(300 * 0.85), 4), accent);

  Appearance::shared().forceReducedMotion(true);
  auto jump = capsule(0.1);
  jump->resize(300, 36);
  jump->setProgress(0.9);
  const QImage jumped = jump->grab().toImage();
  EXPECT_EQ(jumped.pixelColor(int(300 * 0.85), 4).rgb(), accent.rgb());
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST(GlassActionCapsule, Pictures) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Appearance::shared().forceReducedMotion(true);
  const auto make = [](std::optional<double> progress, std::optional<QString> stage, std::optional<QString> flash,
                       bool prominent, bool collapsed) {
    return [=](QWidget *stageWidget) -> QWidget * {
      auto *c = new GlassActionCapsule(QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"), progress, stage,
                                       flash, prominent, collapsed, 36, {}, stageWidget);
      c->setMinimumWidth(collapsed ? 36 : 220);
      return c;
    };
  };
  const QList<State> states{rendersheet::atRest(), rendersheet::hovered(), rendersheet::disabled()};
  const QSize stage(260, 68);
  EXPECT_TRUE(rendersheet::check(QStringLiteral("action_capsule_rest"), make({}, {}, {}, true, false), states,
                      Palette::editorPanel(), stage));
  EXPECT_TRUE(rendersheet::check(QStringLiteral("action_capsule_plain"), make({}, {}, {}, false, false), states,
                      Palette::editorPanel(), stage));
  EXPECT_TRUE(rendersheet::check(QStringLiteral("action_capsule_running"), make(0.42, QStringLiteral("Rendering"), {}, true, false),
                      states, Palette::editorPanel(), stage));
  EXPECT_TRUE(rendersheet::check(QStringLiteral("action_capsule_flash"), make({}, {}, QStringLiteral("Saved"), true, false), states,
                      Palette::editorPanel(), stage));
  EXPECT_TRUE(rendersheet::check(QStringLiteral("action_capsule_collapsed"), make(0.6, {}, {}, true, true), states,
                      Palette::editorPanel(), QSize(68, 68)));
  Appearance::shared().forceReducedMotion(std::nullopt);
}
