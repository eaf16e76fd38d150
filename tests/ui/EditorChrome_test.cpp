#include "platform/Appearance.h"
#include "support/HeldPool.h"
#include "support/ReferenceImage.h"
#include "support/TestEnvironment.h"
#include "ui/AppearanceScope.h"
#include "ui/ClickOutsideDetector.h"
#include "ui/EditorHeader.h"
#include "ui/EditorKeyCap.h"
#include "ui/EditorMark.h"
#include "ui/EditorPanel.h"
#include "ui/EditorSection.h"
#include "ui/EditorToast.h"
#include "ui/EditorToolTip.h"
#include "ui/EditorWindowFrame.h"
#include "ui/GlassIconButton.h"
#include "ui/InspectorToggle.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/WindowAccessor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class Chrome : public testing::Test {
protected:
  void SetUp() override { Appearance::shared().forceReducedMotion(true); }
  void TearDown() override { Appearance::shared().forceReducedMotion(std::nullopt); }
};

void press(QWidget *window, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mousePress(window->windowHandle(), button, {}, at);
  QTest::mouseRelease(window->windowHandle(), button, {}, at);
}

}  // namespace

// --- window accessor and clicks outside ------------------------------------------

TEST_F(Chrome, WindowAccessorReportsInsertionAndRemoval) {
  QList<QWidget *> reports;
  auto *view = new QWidget;
  new WindowAccessor(view, [&](QWidget *w) { reports.append(w); });
  EXPECT_TRUE(reports.isEmpty());  // creation reports nothing

  QWidget window;
  auto *middle = new QWidget(&window);
  window.show();
  view->setParent(middle);
  view->show();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports.last(), &window);

  // Moving an ancestor into another window reports the new window.
  QWidget other;
  other.show();
  middle->setParent(&other);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports.last(), &other);

  view->setParent(nullptr);
  ASSERT_EQ(reports.size(), 3);
  EXPECT_EQ(reports.last(), nullptr);
  delete view;
}

TEST_F(Chrome, ClickOutsideFiresForLeftAndRightPressesOutsideOnly) {
  QWidget window;
  window.resize(300, 200);
  auto *view = new QWidget(&window);
  view->setGeometry(50, 50, 100, 40);
  auto *other = new QPushButton(QStringLiteral("Other"), &window);
  other->setGeometry(200, 150, 80, 30);
  QSignalSpy otherClicked(other, &QPushButton::clicked);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int calls = 0;
  auto *detector = new ClickOutsideDetector(view, true, [&] { ++calls; });

  press(&window, QPoint(60, 60));  // inside
  EXPECT_EQ(calls, 0);
  press(&window, QPoint(240, 165));  // on another control: the action runs and the click still lands
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(otherClicked.count(), 1);
  press(&window, QPoint(10, 10), Qt::RightButton);
  EXPECT_EQ(calls, 2);
  press(&window, QPoint(10, 10), Qt::MiddleButton);
  EXPECT_EQ(calls, 2);
  // The far edges belong outside.
  press(&window, QPoint(150, 60));
  press(&window, QPoint(60, 90));
  EXPECT_EQ(calls, 4);
  press(&window, QPoint(149, 89));
  EXPECT_EQ(calls, 4);

  detector->setEnabled(false);
  EXPECT_FALSE(detector->isMonitoring());
  press(&window, QPoint(10, 10));
  EXPECT_EQ(calls, 4);
  detector->setEnabled(true);
  detector->setEnabled(true);  // never two watches
  press(&window, QPoint(10, 10));
  EXPECT_EQ(calls, 5);

  delete view;  // the detector goes with its view, and its watch with it
  press(&window, QPoint(10, 10));
  EXPECT_EQ(calls, 5);
}

// --- window frame ------------------------------------------------------------------

TEST_F(Chrome, WindowFrameDropsATextFocusShortlyAfterShowing) {
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *field = new QLineEdit;
  layout->addWidget(field);
  new EditorWindowFrame(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());
  QTest::qWait(EditorWindowFrame::kFocusReleaseMs / 2);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_TRUE(testsupport::waitUntil([&] { return !field->hasFocus(); }, 2000));
}

TEST_F(Chrome, WindowFrameLeavesOtherFocusAlone) {
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *button = new QPushButton(QStringLiteral("OK"));
  button->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(button);
  new EditorWindowFrame(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  button->setFocus();
  QTest::qWait(EditorWindowFrame::kFocusReleaseMs + 150);
  EXPECT_TRUE(button->hasFocus());
}

// --- header and workspace ------------------------------------------------------------

TEST_F(Chrome, HeaderIsFiftyTwoPointsWithTitlesCutInTheMiddle) {
  EditorHeader header(QStringLiteral("Glimmora_2024-05-01-10-22-33_with_a_rather_long_name.png"), QString());
  header.addTrailing(new GlassIconButton(QStringLiteral("sidebar.right"), QStringLiteral("Inspector"), 32, 13));
  header.resize(300, 60);
  header.show();
  header.layout()->activate();
  EXPECT_EQ(header.height(), EditorHeader::kHeight);
  EXPECT_EQ(header.titleLabel()->x(), EditorHeader::kLeadingInset);
  // An empty subtitle keeps its line.
  EXPECT_GT(header.subtitleLabel()->height(), 10);
  EXPECT_LT(header.titleLabel()->width(), header.titleLabel()->sizeHint().width());
}

// --- panel and sections ----------------------------------------------------------------

TEST_F(Chrome, PanelHoldsItsContentAtItsWidthInsideTheMargins) {
  auto *content = new QWidget;
  EditorPanel panel(320, 0, content);
  panel.resize(400, 600);
  panel.show();
  panel.layout()->activate();
  EXPECT_EQ(content->width(), 320);
  EXPECT_EQ(content->x(), 0);
  EXPECT_EQ(content->y(), EditorPanel::kMargin);
  EXPECT_EQ(panel.sizeHint().width(), 320 + 8);
  EXPECT_EQ(content->height(), 600 - 16);
}

// The card is kept as drawn: after a change of size or appearance it is drawn
// anew, as a panel made at that size and in that appearance draws it, and a
// repaint of a part of it matches the whole.
TEST_F(Chrome, PanelCardFollowsItsSizeAndAppearance) {
  const auto card = [](QSize size, bool dark) {
    EditorPanel panel(200, 0, new QWidget);
    AppearanceScope::setForcedDark(&panel, dark);
    panel.resize(size);
    return panel.grab().toImage();
  };
  EditorPanel panel(200, 0, new QWidget);
  struct Step {
    QSize size;
    bool dark;
  };
  for (const Step step : {Step{{220, 300}, false}, Step{{220, 420}, false}, Step{{220, 420}, true}}) {
    SCOPED_TRACE(testing::Message() << step.size.height() << " dark " << step.dark);
    AppearanceScope::setForcedDark(&panel, step.dark);
    panel.resize(step.size);
    const QImage shown = panel.grab().toImage();
    EXPECT_TRUE(shown == card(step.size, step.dark));
    const QRect part(4, step.size.height() - 40, 120, 40);
    EXPECT_TRUE(panel.grab(part).toImage() == shown.copy(part)) << "a repaint of the card's corner and shadow";
  }
}

// A repaint of parts of a tall card, as a window asks for around the panel's
// children, copies the kept picture on the painting thread: not through Qt's
// pool, which the picture workers may be keeping busy. Each part takes the
// pixels a repaint of the whole leaves there.
TEST_F(Chrome, PanelRepaintsPartsOfItsCardWithoutWaitingForThePool) {
  EditorPanel panel(320, 0, new QWidget);
  panel.resize(328, 860);
  const QImage whole = panel.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRegion parts = QRegion(0, 0, 328, 300) + QRegion(0, 330, 120, 530) + QRegion(200, 420, 128, 300);
  QImage repainted(whole.size(), QImage::Format_ARGB32_Premultiplied);
  repainted.fill(Qt::transparent);
  EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld([&] { panel.render(&repainted, QPoint(), parts); }));
  for (const QRect &part : parts)
    EXPECT_TRUE(repainted.copy(part) == whole.copy(part)) << part.x() << "," << part.y() << " " << part.width() << "x"
                                                          << part.height();
}

TEST_F(Chrome, SectionWithSwitchOffShowsNoContentAndSwitchingOnLeavesExpansionAlone) {
  auto *content = new QLabel(QStringLiteral("controls"));
  EditorSection section(QStringLiteral("Shadow"), std::nullopt, std::nullopt, false, 8, 28, 10, false, QString(), true,
                        content);
  QSignalSpy flipped(&section, &EditorSection::flipped);
  QSignalSpy expansion(&section, &EditorSection::expansionToggled);
  section.resize(300, 200);
  section.show();
  EXPECT_FALSE(section.showsContent());
  EXPECT_FALSE(content->isVisible());
  EXPECT_EQ(section.toggle()->toolTip(), QStringLiteral("Shadow"));  // empty toggle title: the section's title
  section.toggle()->click();
  EXPECT_TRUE(section.showsContent());
  EXPECT_TRUE(content->isVisible());
  EXPECT_EQ(flipped.count(), 1);
  EXPECT_EQ(expansion.count(), 0);
  EXPECT_EQ(section.isExpanded(), true);
}

TEST_F(Chrome, CollapsedSectionOpensFromAnywhereOnItsTitleRow) {
  auto *content = new QLabel(QStringLiteral("controls"));
  EditorSection section(QStringLiteral("Border"), QStringLiteral("2 px"), QStringLiteral("Pro"), true, 8, 28, 10, true,
                        QStringLiteral("Border on"), false, content);
  QSignalSpy expansion(&section, &EditorSection::expansionToggled);
  section.resize(300, 200);
  section.show();
  section.layout()->activate();
  EXPECT_FALSE(section.showsContent());
  QWidget *title = section.titlePart();
  // Far right of the title part, well past the text, still opens it.
  QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(title->width() - 3, title->height() / 2));
  EXPECT_TRUE(section.showsContent());
  ASSERT_EQ(expansion.count(), 1);
  EXPECT_TRUE(expansion.at(0).at(0).toBool());
  EXPECT_EQ(section.toggle()->toolTip(), QStringLiteral("Border on"));
  EXPECT_LT(title->geometry().right(), section.noteLabel()->x());
}

TEST_F(Chrome, SectionWithoutBindingsAlwaysShowsAndItsTitleIsNotAButton) {
  auto *content = new QLabel(QStringLiteral("controls"));
  EditorSection section(QStringLiteral("Text"), std::nullopt, QString(), false, 12, 24, 8, std::nullopt, QString(),
                        std::nullopt, content);
  QSignalSpy expansion(&section, &EditorSection::expansionToggled);
  section.resize(300, 200);
  section.show();
  EXPECT_TRUE(section.showsContent());
  EXPECT_FALSE(section.toggle()->isVisible());
  EXPECT_EQ(section.noteLabel(), nullptr);  // an empty note is no note
  EXPECT_EQ(section.rule(), nullptr);
  QTest::mouseClick(section.titlePart(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(expansion.count(), 0);
  EXPECT_EQ(section.header()->y(), 12);  // the top padding, no hairline above it
}

TEST_F(Chrome, RuleLiesAboveTheTopPadding) {
  EditorSection section(QStringLiteral("Text"), std::nullopt, std::nullopt, true, 12, 24, 8, std::nullopt, QString(),
                        std::nullopt, new QWidget);
  section.resize(300, 200);
  section.show();
  section.layout()->activate();
  ASSERT_NE(section.rule(), nullptr);
  EXPECT_EQ(section.rule()->geometry(), QRect(0, 0, 300, 1));
  EXPECT_EQ(section.header()->y(), 1 + 12);
}

TEST_F(Chrome, SectionFadesWithTheFoldSpringUnlessMotionIsReduced) {
  Appearance::shared().forceReducedMotion(false);
  auto *content = new QLabel(QStringLiteral("controls"));
  EditorSection section(QStringLiteral("Blur"), std::nullopt, std::nullopt, false, 0, 24, 8, std::nullopt, QString(),
                        true, content);
  section.resize(300, 200);
  section.show();
  QTest::mouseClick(section.titlePart(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(section.showsContent());
  EXPECT_TRUE(content->isVisible());  // still fading out
  EXPECT_TRUE(testsupport::waitUntil([&] { return !content->isVisible(); }, 2000));
}

// --- tool tips, toasts and mark -----------------------------------------------------

TEST_F(Chrome, ToolTipIsTwentySixPointsAndShowsItsKeyAfterTheTitle) {
  EditorToolTip plain(QStringLiteral("Arrow"));
  EditorToolTip keyed(QStringLiteral("Arrow"), QStringLiteral("A"));
  EXPECT_EQ(plain.sizeHint().height(), 26);
  EXPECT_GT(keyed.sizeHint().width(), plain.sizeHint().width() + 8);
  keyed.resize(keyed.sizeHint());
  keyed.show();
  const auto *cap = keyed.findChild<EditorKeyCap *>();
  const auto *title = keyed.findChild<KitLabel *>();
  ASSERT_TRUE(cap && title);
  EXPECT_EQ(cap->x() - (title->x() + title->width()), 8);
  EXPECT_EQ(plain.findChild<EditorKeyCap *>(), nullptr);
}

TEST_F(Chrome, ToastMarksErrorsWithTheTriangleAndNoticesWithTheMark) {
  EditorToast notice(QStringLiteral("Saved."), false);
  EditorToast error(QStringLiteral("Could not save."), true);
  EXPECT_NE(notice.findChild<EditorMark *>(), nullptr);
  EXPECT_EQ(error.findChild<EditorMark *>(), nullptr);
  EXPECT_EQ(notice.sizeHint().height(), 30);
}

TEST_F(Chrome, MarkScalesItsStrokesAndDotWithItsSize) {
  QImage image(254, 254, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  EditorMark::paint(painter, QRectF(0, 0, 254, 254), Qt::black, Qt::green);
  painter.end();
  EXPECT_EQ(image.pixelColor(192, 192), QColor(Qt::green));  // the dot's centre
  EXPECT_EQ(image.pixelColor(44, 120), QColor(Qt::white));   // below the top-left leg
  EXPECT_EQ(image.pixelColor(44, 85), QColor(Qt::black));    // on the top-left leg
  EXPECT_EQ(image.pixelColor(60, 85), QColor(Qt::black));    // 34 units wide: 17 to each side
  EXPECT_EQ(image.pixelColor(62, 110), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(220, 160), QColor(Qt::white));  // no fourth bracket
  EXPECT_TRUE(testsupport::matchesReference(image, QStringLiteral("ui/editor_mark"), {.channelTolerance = 4, .maxBadPixels = 0}));
}

// The tray's recording image draws the mark too: its strokes follow the same five points.
TEST_F(Chrome, MarkCornerStrokesFollowTheirFivePoints) {
  const QPainterPath corners = EditorMark::corners(QRectF(0, 0, 254, 254));
  const QRectF bounds = corners.boundingRect();
  EXPECT_NEAR(bounds.left(), 44, 0.01);
  EXPECT_NEAR(bounds.top(), 44, 0.01);
  EXPECT_NEAR(bounds.right(), 210, 0.01);
  EXPECT_NEAR(bounds.bottom(), 210, 0.01);
  EXPECT_EQ(QPointF(corners.elementAt(0)), QPointF(44, 94));
}
