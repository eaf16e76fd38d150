#include "app/AppNotices.h"

#include "support/FakeNoticeSink.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

Notice titled(const char *title) { return Notice{.kind = NoticeKind::info, .title = QString::fromUtf8(title)}; }

}  // namespace

// A capture asked for over the bus at launch says "Captured." before the
// mascot is there: it waits, and reaches the mascot first when it comes.
TEST(AppNotices, HoldsNoticesUntilThePresenterComesThenHandsThemOnInOrder) {
  AppNotices notices;
  testsupport::FakeNoticeSink mascot;
  testsupport::LogCapture log;
  notices.show(titled("first"));
  notices.show(titled("second"));
  EXPECT_TRUE(log.messages().isEmpty()) << "a held notice is not logged";
  notices.present(mascot);
  notices.show(titled("third"));
  ASSERT_EQ(mascot.shown.size(), 3);
  EXPECT_EQ(mascot.shown[0], titled("first"));
  EXPECT_EQ(mascot.shown[1], titled("second"));
  EXPECT_EQ(mascot.shown[2], titled("third"));
}

TEST(AppNotices, OnceThePresenterHasGoneNoticesReachTheLogOnly) {
  AppNotices notices;
  testsupport::FakeNoticeSink mascot;
  notices.present(mascot);
  notices.endPresenting();
  testsupport::LogCapture log;
  Notice notice = titled("Recorded 0:05.");
  notice.detail = QStringLiteral("The recording is already in the library.");
  notices.show(notice);
  EXPECT_TRUE(mascot.shown.isEmpty());
  EXPECT_EQ(log.count(QStringLiteral("glimmora.app"),
                      QStringLiteral("Recorded 0:05. The recording is already in the library.")),
            1);
  // A presenter that comes later gets nothing of what went to the log.
  notices.present(mascot);
  EXPECT_TRUE(mascot.shown.isEmpty());
}
