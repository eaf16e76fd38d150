#include "support/TestEnvironment.h"
#include "ui/DeferredPanelContent.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Delivers the stand-in's paints itself, to know when one is under way.
class PaintWatch final : public QObject {
public:
  bool painting = false;
  int paints = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Paint || painting) return false;
    painting = true;
    ++paints;
    QCoreApplication::sendEvent(watched, event);
    painting = false;
    return true;
  }
};

struct Stand {
  QWidget window;
  PaintWatch watch;
  int builds = 0;
  bool builtWhilePainting = false;
  DeferredPanelContent *slot = nullptr;
  Stand() {
    window.resize(200, 200);
    auto *layout = new QVBoxLayout(&window);
    slot = new DeferredPanelContent([this] {
      ++builds;
      builtWhilePainting = builtWhilePainting || watch.painting;
      return new QLabel(QStringLiteral("controls"));
    });
    slot->installEventFilter(&watch);
    layout->addWidget(slot);
  }
};

TEST(DeferredPanelContent, TheControlsComeInATurnAfterTheFirstPaintAndOnlyOnce) {
  Stand stand;
  QSignalSpy built(stand.slot, &DeferredPanelContent::built);
  stand.window.show();
  EXPECT_FALSE(stand.slot->isBuilt());
  ASSERT_TRUE(testsupport::waitUntil([&] { return stand.slot->isBuilt(); }));
  // Asked for by a paint, built after it.
  EXPECT_GE(stand.watch.paints, 1);
  EXPECT_FALSE(stand.builtWhilePainting);
  QWidget *controls = stand.slot->content();
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->parentWidget(), stand.slot);
  EXPECT_TRUE(controls->isVisible());
  stand.slot->repaint();
  QTest::qWait(20);
  EXPECT_EQ(stand.builds, 1);
  EXPECT_EQ(built.count(), 1);
}

TEST(DeferredPanelContent, AskingBuildsAtOnceAndAHiddenStandInNeverBuildsOnItsOwn) {
  Stand stand;
  stand.window.show();
  stand.slot->hide();
  QTest::qWait(50);
  EXPECT_FALSE(stand.slot->isBuilt());
  QWidget *controls = stand.slot->content();
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(stand.builds, 1);
  EXPECT_EQ(stand.slot->content(), controls);
  // Shown with its stand-in later, not on its own.
  EXPECT_FALSE(controls->isVisible());
  stand.slot->show();
  EXPECT_TRUE(controls->isVisible());
}

}  // namespace
