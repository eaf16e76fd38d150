#include "capture/widgets/CaptureCountdownPresenter.h"

#include "capture/widgets/CaptureCountdownView.h"
#include "platform/Appearance.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class KeyCounter final : public QWidget {
public:
  int escapes = 0;

protected:
  void keyPressEvent(QKeyEvent *event) override { escapes += event->key() == Qt::Key_Escape; }
};

struct Countdown {
  CaptureCountdownPresenter presenter;
  QList<int> shown;
  Countdown() {
    presenter.secondMs = 60;
    presenter.settleMs = 20;
    presenter.makeCard = [this](CaptureCountdownModel *model, std::function<void()> onCancel) -> QWidget * {
      shown << model->remaining();
      QObject::connect(model, &CaptureCountdownModel::remainingChanged, &presenter, [this](int value) { shown << value; });
      return new CaptureCountdownView(model, std::move(onCancel));
    };
  }
};

}  // namespace

TEST(CaptureCountdown, NoSecondsProceedAtOnceWithoutACard) {
  Countdown c;
  QSignalSpy running(&c.presenter, &CaptureCountdownPresenter::isRunningChanged);
  for (int seconds : {0, -3}) {
    std::optional<bool> answer;
    c.presenter.runIfNeeded(seconds, std::nullopt, [&](bool proceed) { answer = proceed; });
    EXPECT_EQ(answer, true);
  }
  EXPECT_EQ(running.count(), 0);
  EXPECT_TRUE(c.shown.isEmpty());
}

TEST(CaptureCountdown, CountsDownEachSecondThenAnswersYes) {
  Countdown c;
  std::optional<bool> answer;
  QElapsedTimer clock;
  clock.start();
  c.presenter.runIfNeeded(3, std::nullopt, [&](bool proceed) { answer = proceed; });
  EXPECT_TRUE(c.presenter.isRunning());
  ASSERT_NE(c.presenter.panel(), nullptr);
  EXPECT_EQ(c.presenter.panel()->size(), QSize(204, 204));
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(answer, true);
  EXPECT_EQ(c.shown, (QList<int>{3, 2, 1}));
  EXPECT_GE(clock.elapsed(), 3 * 60 + 20);
  EXPECT_FALSE(c.presenter.isRunning());
  EXPECT_EQ(c.presenter.panel(), nullptr);
}

TEST(CaptureCountdown, ASecondRequestIsRefusedAndTheFirstGoesOn) {
  Countdown c;
  std::optional<bool> first, second;
  c.presenter.runIfNeeded(2, std::nullopt, [&](bool proceed) { first = proceed; });
  c.presenter.runIfNeeded(1, std::nullopt, [&](bool proceed) { second = proceed; });
  EXPECT_EQ(second, false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return first.has_value(); }));
  EXPECT_EQ(first, true);
}

TEST(CaptureCountdown, EscapeCancelsAndIsSwallowed) {
  Countdown c;
  std::optional<bool> answer;
  c.presenter.runIfNeeded(5, std::nullopt, [&](bool proceed) { answer = proceed; });
  KeyCounter other;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&other, &escape);
  EXPECT_EQ(other.escapes, 0);
  EXPECT_EQ(answer, false);
  EXPECT_FALSE(c.presenter.isRunning());
  EXPECT_EQ(c.presenter.panel(), nullptr);
  // Once idle, Escape passes on to whoever wants it.
  QKeyEvent later(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&other, &later);
  EXPECT_EQ(other.escapes, 1);
}

TEST(CaptureCountdown, CancelDuringTheFinalPauseAnswersNo) {
  Countdown c;
  c.presenter.settleMs = 400;
  std::optional<bool> answer;
  c.presenter.runIfNeeded(1, std::nullopt, [&](bool proceed) { answer = proceed; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return c.presenter.panel() == nullptr; }));
  c.presenter.cancel();
  EXPECT_EQ(answer, false);
  testsupport::waitUntil([] { return false; }, 500);
  EXPECT_EQ(answer, false);
  c.presenter.cancel();  // idle: no effect
}

TEST(CaptureCountdown, TheHintCancelsLikeEscape) {
  Countdown c;
  std::optional<bool> answer;
  c.presenter.runIfNeeded(4, std::nullopt, [&](bool proceed) { answer = proceed; });
  auto *view = qobject_cast<CaptureCountdownView *>(c.presenter.panel());
  ASSERT_NE(view, nullptr);
  view->grab().save(testsupport::outputDir(QStringLiteral("capture")) + QStringLiteral("/countdown.png"));
  QMouseEvent press(QEvent::MouseButtonPress, view->hintRect().center(), view->mapToGlobal(view->hintRect().center()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  EXPECT_EQ(answer, false);
}

TEST(CaptureCountdown, WithoutACompositorTheCardIsCutToItsRoundedShape) {
  Countdown c;
  c.presenter.runIfNeeded(3, std::nullopt, [](bool) {});
  ASSERT_NE(c.presenter.panel(), nullptr);
  // No compositor runs here, so the window is opaque: only the card may show.
  ASSERT_FALSE(c.presenter.panel()->testAttribute(Qt::WA_TranslucentBackground));
  const QRegion mask = c.presenter.panel()->mask();
  EXPECT_TRUE(mask.contains(QPoint(102, 102)));
  EXPECT_TRUE(mask.contains(QPoint(40, 102)));
  for (const QPoint outside : {QPoint(2, 2), QPoint(20, 102), QPoint(34, 34), QPoint(170, 170), QPoint(200, 200)})
    EXPECT_FALSE(mask.contains(outside)) << outside.x() << "," << outside.y();
  c.presenter.cancel();
}

TEST(CaptureCountdown, CardIsCentredOnItsDisplay) {
  Countdown c;
  c.presenter.displayFrame = [](std::optional<quint32> id) -> std::optional<QRect> {
    if (id == 2u) return QRect(1920, 0, 1280, 1024);
    return std::nullopt;
  };
  c.presenter.runIfNeeded(3, 2u, [](bool) {});
  ASSERT_NE(c.presenter.panel(), nullptr);
  EXPECT_EQ(c.presenter.panel()->pos(), QPoint(1920 + 640 - 102, 512 - 102));
  c.presenter.cancel();
}

TEST(CaptureCountdownView, ReducedMotionJumpsStraightToTheNextFraction) {
  Appearance::shared().forceReducedMotion(true);
  CaptureCountdownModel model(4);
  CaptureCountdownView view(&model, [] {});
  EXPECT_DOUBLE_EQ(view.ring(), 0.75);
  model.setRemaining(2);
  EXPECT_DOUBLE_EQ(view.ring(), 0.25);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST(CaptureCountdownView, LightAndDarkPictures) {
  for (const bool dark : {false, true}) {
    Appearance::shared().forceDark(dark);
    CaptureCountdownModel model(3);
    CaptureCountdownView view(&model, [] {});
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(dark ? QColor(0x30, 0x30, 0x38) : QColor(0xd0, 0xd4, 0xdc));
    view.render(&picture);
    picture.save(testsupport::outputDir(QStringLiteral("capture")) +
                 (dark ? QStringLiteral("/countdown-dark.png") : QStringLiteral("/countdown-light.png")));
    // The number is drawn in the label ink of the appearance.
    const QColor ink = dark ? QColor(0xF6, 0xF4, 0xEF) : QColor(0x12, 0x14, 0x1C);
    bool inkFound = false;
    for (int y = 60; y < 130 && !inkFound; ++y)
      for (int x = 70; x < 134 && !inkFound; ++x) inkFound = QColor(picture.pixel(x, y)) == ink;
    EXPECT_TRUE(inkFound) << (dark ? "dark" : "light");
  }
  Appearance::shared().forceDark(std::nullopt);
}

TEST(CaptureCountdownView, RingDrainsOneStepPerSecond) {
  CaptureCountdownModel model(3);
  CaptureCountdownView view(&model, [] {});
  EXPECT_DOUBLE_EQ(view.ring(), 1.0);
  model.setRemaining(2);
  EXPECT_NEAR(view.ring(), 2.0 / 3.0, 1e-9);
  ASSERT_TRUE(testsupport::waitUntil([&] { return view.ring() < 1.0 / 3.0 + 1e-6; }, 3000));
  EXPECT_NEAR(view.ring(), 1.0 / 3.0, 1e-6);
}
