#include "RenderSheet.h"

#include "platform/Appearance.h"
#include "support/HeldPool.h"
#include "support/TestEnvironment.h"
#include "ui/AppearanceScope.h"
#include "ui/Font.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/InspectorActionButton.h"
#include "ui/InspectorFieldChrome.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorHint.h"
#include "ui/InspectorIconButton.h"
#include "ui/InspectorPopover.h"
#include "ui/InspectorRow.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorTile.h"
#include "ui/InspectorToggle.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using rendersheet::State;

namespace {

class Inspector : public testing::Test {
protected:
  void SetUp() override { Appearance::shared().forceReducedMotion(true); }
  void TearDown() override { Appearance::shared().forceReducedMotion(std::nullopt); }
};

// A column of rows in an inspector-wide stage.
QWidget *column(QWidget *stage, std::initializer_list<QWidget *> widgets, int width = 260) {
  auto *holder = new QWidget(stage);
  auto *layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  for (QWidget *w : widgets) layout->addWidget(w);
  holder->setFixedWidth(width);
  return holder;
}

}  // namespace

// --- labels, hints and rows ---------------------------------------------------

TEST_F(Inspector, HintWrapsAndGrowsInsteadOfBeingCut) {
  InspectorHint hint(QStringLiteral("Captions are made on this computer from the narration of the recording and "
                                    "stay with the project."));
  const int oneLine = hint.heightForWidth(2000);
  EXPECT_GT(hint.heightForWidth(160), 2 * oneLine);
  QWidget host;
  auto *layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *above = new InspectorHint(hint.text(), std::nullopt, &host);
  auto *below = new QWidget(&host);
  below->setFixedHeight(10);
  layout->addWidget(above);
  layout->addWidget(below);
  host.resize(160, layout->totalHeightForWidth(160));
  host.show();
  layout->activate();
  EXPECT_GE(below->y(), above->heightForWidth(160));
}

TEST_F(Inspector, RowTitleColumnStaysFiftyEightPointsWide) {
  InspectorRow shortRow(QStringLiteral("Size"), new QWidget);
  InspectorRow longRow(QStringLiteral("Background blur strength"), new QWidget);
  for (InspectorRow *row : {&shortRow, &longRow}) {
    row->resize(260, 40);
    row->show();
    row->layout()->activate();
  }
  EXPECT_EQ(shortRow.titleLabel()->width(), 58);
  EXPECT_EQ(longRow.titleLabel()->width(), 58);
  EXPECT_EQ(shortRow.content()->x(), longRow.content()->x());
  EXPECT_EQ(shortRow.content()->x(), 68);
  EXPECT_EQ(shortRow.content()->width(), 260 - 68);
}

TEST_F(Inspector, OutsideTextIsNeverRichText) {
  const QString name = QStringLiteral("<b>capture</b> & <i>notes</i>.png");
  KitLabel label(name, QFont(), Palette::label());
  label.resize(label.sizeHint());
  const QImage drawn = label.grab().toImage();
  // Drawn as written: the markup's characters take room, which rich text would swallow.
  KitLabel plain(QStringLiteral("capture & notes.png"), QFont(), Palette::label());
  EXPECT_GT(label.sizeHint().width(), plain.sizeHint().width() + 20);
  EXPECT_FALSE(drawn.isNull());
}

// --- field chrome and pair -------------------------------------------------------

TEST_F(Inspector, FieldChromeFixesTheHeightAndForwardsClicksInItsEmptyParts) {
  auto *edit = new InspectorTextField;
  edit->setFixedWidth(60);
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *field = new InspectorField(edit, 40, 8);
  layout->addWidget(field);
  window.resize(200, 80);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  layout->activate();
  EXPECT_EQ(field->height(), 40);
  window.setFocus();
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 10, 20));
  EXPECT_TRUE(edit->hasFocus());

  int clicks = 0;
  auto *button = new InspectorActionButton(QStringLiteral("Go"), {}, std::nullopt, false, [&] { ++clicks; });
  button->setFixedWidth(40);
  InspectorField natural(button, std::nullopt, 8);
  natural.resize(200, 30);
  natural.show();
  EXPECT_EQ(natural.sizeHint().height(), 30);  // no height: the content's own
  QTest::mouseClick(&natural, Qt::LeftButton, {}, QPoint(180, 15));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Inspector, FieldPairSharesTheWidthEqually) {
  auto *narrow = new QWidget;
  narrow->setFixedHeight(20);
  auto *wide = new InspectorTextField;
  wide->setMinimumWidth(10);
  QWidget host;
  auto *pair = new InspectorFieldPair(narrow, wide, &host);
  pair->setGeometry(0, 0, 208, 32);
  host.show();
  EXPECT_EQ(narrow->width(), 100);
  EXPECT_EQ(wide->width(), 100);
  EXPECT_EQ(wide->x(), 108);
  EXPECT_EQ(narrow->y(), 6);  // vertically centred
}

// --- popover -------------------------------------------------------------------

TEST_F(Inspector, PopoverKeysRunCancelAndConfirmUnlessDisabled) {
  int cancels = 0;
  int confirms = 0;
  InspectorPopover popover(QStringLiteral("Save Style"), std::nullopt, QStringLiteral("Save"), true, 280,
                           [&] { ++cancels; }, [&] { ++confirms; });
  popover.show();
  QTest::keyClick(&popover, Qt::Key_Return);
  QTest::mouseClick(popover.confirmButton(), Qt::LeftButton, {}, popover.confirmButton()->rect().center());
  EXPECT_EQ(confirms, 0);
  QTest::keyClick(&popover, Qt::Key_Escape);
  EXPECT_EQ(cancels, 1);
  popover.setConfirmDisabled(false);
  QTest::keyClick(&popover, Qt::Key_Enter);
  QTest::mouseClick(popover.confirmButton(), Qt::LeftButton, {}, popover.confirmButton()->rect().center());
  EXPECT_EQ(confirms, 2);
  QTest::mouseClick(popover.cancelButton(), Qt::LeftButton, {}, popover.cancelButton()->rect().center());
  EXPECT_EQ(cancels, 2);
}

TEST_F(Inspector, PopoverButtonsSitAtTheRightInsetConfirmLast) {
  InspectorPopover popover(QStringLiteral("Delete Style"), QStringLiteral("This removes the style."),
                           QStringLiteral("Delete"), false, 280, {}, {});
  popover.show();
  popover.layout()->activate();
  EXPECT_EQ(popover.width(), 280);
  EXPECT_EQ(popover.confirmButton()->geometry().right(), 280 - 14 - 1);
  EXPECT_LT(popover.cancelButton()->geometry().right(), popover.confirmButton()->x());
}

TEST_F(Inspector, LongPopoverMessageGrowsTheHeightNotTheWidth) {
  InspectorPopover brief(QStringLiteral("Title"), QStringLiteral("Short."), QStringLiteral("OK"), false, 240, {}, {});
  InspectorPopover wordy(QStringLiteral("Title"),
                         QStringLiteral("A much longer explanation that cannot fit on one line of a narrow popover "
                                        "and so has to wrap onto several lines below each other."),
                         QStringLiteral("OK"), false, 240, {}, {});
  InspectorPopover none(QStringLiteral("Title"), std::nullopt, QStringLiteral("OK"), false, 240, {}, {});
  for (InspectorPopover *p : {&brief, &wordy, &none}) {
    p->show();
    p->adjustSize();
  }
  EXPECT_EQ(wordy.width(), 240);
  EXPECT_GT(wordy.height(), brief.height() + 25);
  EXPECT_LT(none.height(), brief.height());  // no line reserved for an absent message
}

// --- buttons -------------------------------------------------------------------

TEST_F(Inspector, BusyActionButtonRefusesClicksWithoutHoverTintAtHalfStrength) {
  int runs = 0;
  InspectorActionButton button(QStringLiteral("Transcribe"), QStringLiteral("captions.bubble"), std::nullopt, true,
                               [&] { ++runs; });
  button.resize(200, 30);
  button.show();
  rendersheet::hover(&button);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(100, 15));
  QTest::keyClick(&button, Qt::Key_Space);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(button.showsHoverTint());
  EXPECT_EQ(button.contentOpacity(), 0.5);
  // Freed while the pointer rests on it: the tint is back without a new movement.
  button.setBusy(false);
  EXPECT_TRUE(button.showsHoverTint());
  EXPECT_EQ(button.contentOpacity(), 1.0);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(100, 15));
  EXPECT_EQ(runs, 1);
}

TEST_F(Inspector, ActionButtonInkFollowsTheRole) {
  QWidget light;
  AppearanceScope::setForcedDark(&light, false);
  auto *plain = new InspectorActionButton(QStringLiteral("A"), {}, std::nullopt, false, {}, &light);
  auto *cancel = new InspectorActionButton(QStringLiteral("B"), {}, InspectorActionButton::Role::cancel, false, {}, &light);
  auto *destructive =
      new InspectorActionButton(QStringLiteral("C"), {}, InspectorActionButton::Role::destructive, true, {}, &light);
  EXPECT_EQ(plain->ink(), Palette::label().resolve(false));
  EXPECT_EQ(cancel->ink(), Palette::label().resolve(false));
  EXPECT_EQ(destructive->ink(), Palette::danger().resolve(false));  // busy keeps its red
  EXPECT_EQ(destructive->contentOpacity(), 0.5);
  light.setEnabled(false);
  EXPECT_EQ(plain->contentOpacity(), 0.5);
}

TEST_F(Inspector, ActionButtonIsThirtyPointsHighAndFillsTheColumn) {
  InspectorActionButton button(QStringLiteral("A very long command title that cannot fit"), QStringLiteral("waveform"),
                               std::nullopt, false);
  EXPECT_EQ(button.height(), 30);
  EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST_F(Inspector, IconButtonCircleFollowsHoverAndPress) {
  int runs = 0;
  InspectorResetButton reset(QStringLiteral("Reset to Default"), [&] { ++runs; });
  EXPECT_EQ(reset.systemName(), QStringLiteral("arrow.counterclockwise"));
  EXPECT_EQ(reset.toolTip(), QStringLiteral("Reset to Default"));
  EXPECT_EQ(InspectorClearButton(QStringLiteral("Clear")).systemName(), QStringLiteral("xmark"));
  EXPECT_EQ(reset.size(), QSize(24, 24));
  EXPECT_EQ(reset.circleOpacity(), 0);
  rendersheet::hover(&reset);
  EXPECT_EQ(reset.circleOpacity(), 0.08);
  reset.setDown(true);
  EXPECT_EQ(reset.circleOpacity(), 0.12);
  reset.setDown(false);
  reset.setEnabled(false);
  EXPECT_EQ(reset.circleOpacity(), 0);
  QTest::mouseClick(&reset, Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(runs, 0);
  reset.setEnabled(true);
  QTest::mouseClick(&reset, Qt::LeftButton, {}, QPoint(12, 12));
  QTest::mouseClick(&reset, Qt::LeftButton, {}, QPoint(1, 1));  // outside the circle
  EXPECT_EQ(runs, 1);
}

// --- toggle --------------------------------------------------------------------

TEST_F(Inspector, ToggleClickAnywhereInItsFrameFlipsAndReports) {
  InspectorToggle toggle(QStringLiteral("Shadow"), false);
  QSignalSpy flipped(&toggle, &InspectorToggle::flipped);
  EXPECT_EQ(toggle.size(), QSize(34, 24));
  EXPECT_EQ(InspectorToggle::trackSize(InspectorToggle::Size::small), QSizeF(30, 18));
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(1, 1));  // outside the capsule, inside the frame
  EXPECT_TRUE(toggle.isOn());
  ASSERT_EQ(flipped.count(), 1);
  EXPECT_TRUE(flipped.at(0).at(0).toBool());
  EXPECT_EQ(toggle.accessibleDescription(), QStringLiteral("On"));
  EXPECT_EQ(toggle.toolTip(), QStringLiteral("Shadow"));
}

TEST_F(Inspector, ToggleAnimatesItsOwnClicksOnlyAndNotUnderReducedMotion) {
  Appearance::shared().forceReducedMotion(false);
  InspectorToggle toggle(QStringLiteral("Shadow"), false);
  toggle.click();
  EXPECT_LT(toggle.knobPosition(), 1.0);  // on its way
  ASSERT_TRUE(testsupport::waitUntil([&] { return toggle.knobPosition() == 1.0; }, 2000));
  toggle.setOn(false);  // from the model: at once
  EXPECT_EQ(toggle.knobPosition(), 0.0);

  Appearance::shared().forceReducedMotion(true);
  toggle.click();
  EXPECT_EQ(toggle.knobPosition(), 1.0);
}

TEST_F(Inspector, DisabledToggleIgnoresClicksAndDoesNotBrighten) {
  QWidget host;
  AppearanceScope::setForcedDark(&host, false);
  auto *toggle = new InspectorToggle(QStringLiteral("Shadow"), false, InspectorToggle::Size::regular, &host);
  host.setEnabled(false);
  rendersheet::hover(toggle);
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(10, 12));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_NEAR(toggle->trackFill().alphaF(), 0.18, 0.01);
}

struct TrackFillRow {
  const char *name;
  bool on;
  bool hovered;
  bool dark;
  QRgb rgb;
  double alpha;
};

namespace {
const TrackFillRow kTrackFills[] = {
    {"onLight", true, false, false, 0x12141C, 1.0},       {"onLightHovered", true, true, false, 0x12141C, 0.82},
    {"onDark", true, false, true, 0x2FD78B, 1.0},         {"offLight", false, false, false, 0x12141C, 0.18},
    {"offLightHovered", false, true, false, 0x12141C, 0.26}, {"offDark", false, false, true, 0xF6F4EF, 0.22},
    {"offDarkHovered", false, true, true, 0xF6F4EF, 0.30},
};
class ToggleTrackFill : public testing::TestWithParam<TrackFillRow> {};
}  // namespace

TEST_P(ToggleTrackFill, FollowsStatePointerAndAppearance) {
  const TrackFillRow &row = GetParam();
  QWidget host;
  AppearanceScope::setForcedDark(&host, row.dark);
  auto *toggle = new InspectorToggle(QStringLiteral("T"), row.on, InspectorToggle::Size::regular, &host);
  if (row.hovered) rendersheet::hover(toggle);
  EXPECT_EQ(toggle->trackFill().rgb() & 0xFFFFFF, row.rgb);
  EXPECT_NEAR(toggle->trackFill().alphaF(), row.alpha, 0.005);
}

INSTANTIATE_TEST_SUITE_P(InspectorToggle, ToggleTrackFill, testing::ValuesIn(kTrackFills),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Inspector, ToggleRowKeepsItsHeightAndTheToggleAtTheRight) {
  InspectorToggleRow row(QStringLiteral("A rather long title for a row that keeps going"), true);
  row.resize(200, 10);
  row.show();
  row.layout()->activate();
  EXPECT_GE(row.height(), 32);
  EXPECT_EQ(row.toggle()->geometry().right(), 199);
  EXPECT_TRUE(row.toggle()->isOn());
}

// --- segmented -----------------------------------------------------------------

TEST_F(Inspector, SegmentedRadiiFollowTheHeight) {
  EXPECT_EQ(InspectorSegmented::trackRadius(26), 9);
  EXPECT_EQ(InspectorSegmented::segmentRadius(26), 7);
  EXPECT_EQ(InspectorSegmented::trackRadius(10), 5);
  EXPECT_EQ(InspectorSegmented::segmentRadius(10), 3);
  EXPECT_EQ(InspectorSegmented::segmentRadius(3), 0);
}

TEST_F(Inspector, ASegmentLabelPainterDrawsInPlaceOfTheTextInTheLabelInk) {
  InspectorSegmented control({1, 2}, [](const QVariant &o) { return o.toInt() == 1; }, {},
                             [](const QVariant &o) { return o.toString(); }, 26, true);
  QList<QPair<int, QColor>> inks;
  control.setLabelPainter([&inks](QPainter &painter, const QVariant &option, const QRectF &bounds, const QColor &ink) {
    inks.append({option.toInt(), ink});
    painter.fillRect(QRectF(bounds.center() - QPointF(3, 3), QSizeF(6, 6)), Qt::red);
  });
  control.resize(120, 26);
  control.show();
  const QImage image = control.grab().toImage();
  for (QWidget *segment : control.segments())
    EXPECT_EQ(image.pixelColor(segment->geometry().center()), QColor(Qt::red));
  QColor selectedInk, otherInk;
  for (const auto &[option, ink] : inks) (option == 1 ? selectedInk : otherInk) = ink;
  EXPECT_EQ(selectedInk, Palette::label().resolve(&control));
  EXPECT_EQ(otherInk, Palette::secondaryLabel().resolve(&control));
}

TEST_F(Inspector, SegmentedReportsEveryClickAndTheCallerOwnsTheSelection) {
  QVariant selected = QStringLiteral("ease");
  QList<QVariant> taps;
  InspectorSegmented control({QStringLiteral("linear"), QStringLiteral("ease"), QStringLiteral("spring")},
                             [&](const QVariant &o) { return o == selected; },
                             [&](const QVariant &o) {
                               taps.append(o);
                               selected = o;
                             },
                             [](const QVariant &o) { return o.toString(); });
  control.resize(300, 26);
  control.show();
  const auto segments = control.segments();
  ASSERT_EQ(segments.size(), 3);
  EXPECT_EQ(segments[0]->geometry(), QRect(2, 2, 99, 22));
  QTest::mouseClick(segments[1], Qt::LeftButton, {}, segments[1]->rect().center());  // already selected
  QTest::mouseClick(segments[2], Qt::LeftButton, {}, segments[2]->rect().center());
  ASSERT_EQ(taps.size(), 2);
  EXPECT_EQ(taps[0], QVariant(QStringLiteral("ease")));
  EXPECT_EQ(selected, QVariant(QStringLiteral("spring")));
}

TEST_F(Inspector, SegmentedHoverSurvivesALateExitOfTheNeighbour) {
  InspectorSegmented control({1, 2, 3}, [](const QVariant &) { return false; }, {},
                             [](const QVariant &o) { return QString::number(o.toInt()); });
  control.resize(300, 26);
  const auto segments = control.segments();
  rendersheet::hover(segments[0]);
  rendersheet::hover(segments[1]);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(segments[0], &leave);
  ASSERT_TRUE(control.hoveredOption().has_value());
  EXPECT_EQ(*control.hoveredOption(), QVariant(2));
  QApplication::sendEvent(segments[1], &leave);
  EXPECT_FALSE(control.hoveredOption().has_value());
}

// The track, a hovered segment and the selected pill with its shadow are
// filled on the painting thread, not through Qt's pool, which the picture
// workers may be keeping busy; and they still draw: the white pill over the
// track, the hovered segment's wash on it.
TEST_F(Inspector, SegmentedPaintsWithoutWaitingForThePool) {
  InspectorSegmented control({1, 2, 3}, [](const QVariant &o) { return o.toInt() == 2; }, {},
                             [](const QVariant &) { return QString(); }, 30);
  AppearanceScope::setForcedDark(&control, false);  // the light look, whose pill has a shadow
  control.resize(333, 30);
  const auto segments = control.segments();
  rendersheet::hover(segments[0]);
  QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld([&] { control.render(&image); }));
  const auto lightness = [&](QWidget *segment) { return image.pixelColor(segment->geometry().center()).lightness(); };
  EXPECT_EQ(image.pixelColor(segments[1]->geometry().center()), QColor(Qt::white));
  EXPECT_GT(lightness(segments[2]), 0) << "the track";
  EXPECT_LT(lightness(segments[2]), 255) << "the track";
  EXPECT_NE(lightness(segments[0]), lightness(segments[2])) << "the hovered segment";
}

TEST_F(Inspector, SegmentedOwnWidthsAddElevenPointsEachSide) {
  InspectorSegmented control({QStringLiteral("A"), QStringLiteral("Much longer")}, {}, {},
                             [](const QVariant &o) { return o.toString(); }, 26, false);
  control.resize(control.sizeHint());
  control.show();
  const auto segments = control.segments();
  const QFontMetricsF metrics(Font::inspectorSegment());
  EXPECT_NEAR(segments[0]->width(), metrics.horizontalAdvance(QStringLiteral("A")) + 22, 1.0);
  EXPECT_GT(segments[1]->width(), segments[0]->width() + 40);
}

TEST_F(Inspector, SegmentedWithoutOptionsIsAnEmptyTrack) {
  InspectorSegmented control({}, {}, {}, {});
  control.resize(200, 26);
  EXPECT_EQ(control.height(), 26);
  const QImage drawn = control.grab().toImage();
  EXPECT_GT(drawn.pixelColor(100, 13).alpha(), 0);
}

// --- tiles ---------------------------------------------------------------------

TEST_F(Inspector, TilePictureKeepsItsRatioAndTheRingItsConcentricRadius) {
  InspectorTile tile(QStringLiteral("Wide"), 1.6, true, {}, {}, 6);
  tile.resize(80, 80);
  const QRectF picture = tile.pictureRect();
  EXPECT_NEAR(picture.width() / picture.height(), 1.6, 1e-9);
  EXPECT_NEAR(picture.width(), 75, 1e-9);
  EXPECT_NEAR(picture.center().y(), 40, 1e-9);
  EXPECT_EQ(tile.heightForWidth(85), int(std::ceil(80 / 1.6 + 5)));
  EXPECT_EQ(tile.toolTip(), QStringLiteral("Wide"));
}

TEST_F(Inspector, DisabledSelectedTileKeepsItsRingButRunsNothing) {
  int runs = 0;
  QWidget host;
  auto *tile = new InspectorTile(QStringLiteral("Black"), 1, true, [&] { ++runs; },
                                 [](QPainter &p, const QRectF &r) { p.fillRect(r, Qt::black); }, 8, &host);
  tile->resize(60, 60);
  host.setEnabled(false);
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(tile->isSelected());
  rendersheet::hover(tile);
  EXPECT_EQ(tile->outlineOpacity(), 0.12);
  host.setEnabled(true);
  rendersheet::hover(tile);
  EXPECT_EQ(tile->outlineOpacity(), 0.30);
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(runs, 1);
}

TEST_F(Inspector, CustomColorTileOpensThePanelAndWritesOpaqueColoursAfterOnSelect) {
  QList<QString> events;
  QColor opened;
  std::function<void(const QColor &)> panelHandler;
  InspectorCustomBackgroundColorTile tile(
      [] { return QColor::fromRgbF(0.02f, 0.02f, 0.024f); },
      [&](const QColor &current, std::function<void(const QColor &)> onChange) {
        opened = current;
        panelHandler = std::move(onChange);
      },
      [&] { events.append(QStringLiteral("select")); },
      [&](const QColor &c) { events.append(QStringLiteral("write ") + c.name(QColor::HexArgb)); });
  EXPECT_EQ(tile.toolTip(), QStringLiteral("Custom color"));
  tile.resize(40, 40);
  QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(panelHandler);
  EXPECT_NEAR(opened.redF(), 0.02, 0.005);
  EXPECT_TRUE(events.isEmpty());  // nothing is written until the panel changes
  panelHandler(QColor(255, 0, 0, 80));
  panelHandler(QColor(0, 0, 255));
  EXPECT_EQ(events, (QList<QString>{QStringLiteral("select"), QStringLiteral("write #ffff0000"), QStringLiteral("select"),
                                    QStringLiteral("write #ff0000ff")}));
}

// --- pictures --------------------------------------------------------------------

TEST_F(Inspector, Pictures) {
  const QList<State> states{rendersheet::atRest(), rendersheet::hovered(), rendersheet::pressed(),
                            rendersheet::disabled()};
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("inspector_buttons"),
      [](QWidget *stage) {
        auto *resetRow = new QWidget;
        auto *h = new QHBoxLayout(resetRow);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new InspectorResetButton(QStringLiteral("Reset")));
        h->addWidget(new InspectorClearButton(QStringLiteral("Clear")));
        h->addStretch(1);
        return column(stage, {new InspectorActionButton(QStringLiteral("Transcribe"), QStringLiteral("captions.bubble"),
                                                        std::nullopt, false),
                              new InspectorActionButton(QStringLiteral("Remove Audio"), QStringLiteral("trash"),
                                                        InspectorActionButton::Role::destructive, false),
                              resetRow});
      },
      states, Palette::editorPanel()));
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("inspector_action_button_busy"),
      [](QWidget *stage) {
        return column(stage, {new InspectorActionButton(QStringLiteral("Transcribing…"), QStringLiteral("waveform"),
                                                        std::nullopt, true),
                              new InspectorActionButton(QStringLiteral("Deleting…"), QStringLiteral("trash"),
                                                        InspectorActionButton::Role::destructive, true)});
      },
      {{QStringLiteral("busy"), [](QWidget *) {}}, {QStringLiteral("busy hovered"), rendersheet::hovered().apply}},
      Palette::editorPanel()));
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("inspector_toggles"),
      [](QWidget *stage) {
        auto *pair = new QWidget;
        auto *h = new QHBoxLayout(pair);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new InspectorToggle(QStringLiteral("Off"), false));
        h->addWidget(new InspectorToggle(QStringLiteral("On"), true));
        h->addWidget(new InspectorToggle(QStringLiteral("Small"), true, InspectorToggle::Size::small));
        h->addStretch(1);
        return column(stage, {pair, new InspectorToggleRow(QStringLiteral("Show keystrokes"), true)});
      },
      {rendersheet::atRest(), rendersheet::hovered(), rendersheet::disabled()}, Palette::editorPanel()));
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("inspector_segmented"),
      [](QWidget *stage) {
        auto *equal = new InspectorSegmented(
            {QStringLiteral("Auto"), QStringLiteral("Light"), QStringLiteral("Dark")},
            [](const QVariant &o) { return o == QVariant(QStringLiteral("Light")); }, {},
            [](const QVariant &o) { return o.toString(); });
        auto *own = new InspectorSegmented(
            {QStringLiteral("1:1"), QStringLiteral("Freeform"), QStringLiteral("16:9")},
            [](const QVariant &o) { return o == QVariant(QStringLiteral("16:9")); }, {},
            [](const QVariant &o) { return o.toString(); }, 26, false);
        return column(stage, {equal, own});
      },
      {rendersheet::atRest(),
       {QStringLiteral("hover Dark"), [](QWidget *w) {
          for (auto *c : w->findChildren<InspectorSegmented *>()) rendersheet::hover(c->segments().last());
        }},
       rendersheet::disabled()},
      Palette::editorPanel()));
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("inspector_tiles"),
      [](QWidget *stage) {
        auto *row = new QWidget(stage);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        const auto colour = [](QColor c) { return [c](QPainter &p, const QRectF &r) { p.fillRect(r, c); }; };
        const auto gradient = [](QPainter &p, const QRectF &r) {
          QLinearGradient g(r.topLeft(), r.bottomRight());
          g.setColorAt(0, QColor(0xFF, 0x8A, 0x80));
          g.setColorAt(1, QColor(0x2F, 0xD7, 0x8B));
          p.fillRect(r, g);
        };
        for (auto *tile : {new InspectorTile(QStringLiteral("Paper"), 1, false, {}, colour(QColor(0xF6, 0xF4, 0xEF)), 8),
                           new InspectorTile(QStringLiteral("Ink"), 1, true, {}, colour(QColor(0x12, 0x14, 0x1C)), 8),
                           new InspectorTile(QStringLiteral("Sunrise"), 1.6, false, {}, gradient, 6)}) {
          tile->setFixedSize(56, tile->heightForWidth(56));
          h->addWidget(tile);
        }
        auto *custom = new InspectorCustomBackgroundColorTile({}, {}, {}, {});
        custom->setFixedSize(56, 56);
        custom->setSelected(true);
        h->addWidget(custom);
        return row;
      },
      {rendersheet::atRest(), rendersheet::hovered(), rendersheet::disabled()}, Palette::editorPanel()));
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("inspector_labels_and_fields"),
      [](QWidget *stage) {
        auto *text = new InspectorTextField;
        text->setPlaceholderText(QStringLiteral("Search photos"));
        auto *filled = new InspectorTextField;
        filled->setText(QStringLiteral("Glimmora_2024-05-01.png"));
        return column(stage,
                      {new InspectorGroupLabel(QStringLiteral("Background")), text, filled,
                       new InspectorFieldPair(new InspectorSlider(QStringLiteral("Width"), 1280, 0, 4000,
                                                                  InspectorValueFormat::pixels()),
                                              new InspectorSlider(QStringLiteral("Height"), 720, 0, 4000,
                                                                  InspectorValueFormat::pixels())),
                       new InspectorRow(QStringLiteral("Style"),
                                        new InspectorSegmented({1, 2}, [](const QVariant &o) { return o == 1; }, {},
                                                               [](const QVariant &o) {
                                                                 return o == 1 ? QStringLiteral("Fill")
                                                                               : QStringLiteral("Fit");
                                                               })),
                       new InspectorRow(QStringLiteral("Long row title"), new InspectorTextField),
                       new InspectorHint(QStringLiteral("Captions are made on this computer from the narration and "
                                                        "stay with the project.")),
                       new InspectorHint(QStringLiteral("The microphone is off."), Palette::danger())});
      },
      {rendersheet::atRest()}, Palette::editorPanel()));
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("inspector_popover"),
      [](QWidget *stage) -> QWidget * {
        auto *name = new InspectorTextField;
        name->setText(QStringLiteral("Soft shadow"));
        return new InspectorPopover(QStringLiteral("Save Style"),
                                    QStringLiteral("Saved styles appear in the strip below the canvas and can be "
                                                   "applied to any capture."),
                                    QStringLiteral("Save"), false, 280, {}, {}, name, stage);
      },
      {rendersheet::atRest(), {QStringLiteral("confirm disabled"), [](QWidget *w) {
                                 static_cast<InspectorPopover *>(w)->setConfirmDisabled(true);
                               }}},
      Palette::editorGround()));
}
