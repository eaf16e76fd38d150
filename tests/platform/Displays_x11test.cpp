#include "X11TestWindow.h"
#include "platform/Displays.h"
#include "platform/XcbConnection.h"

#include <gtest/gtest.h>

#include <ostream>

// Shown by name and bounds (the shared row printer would want a plain-text name).
void PrintTo(const DisplayInfo &display, std::ostream *out) {
  *out << display.name.toStdString() << " #" << display.id << " " << display.bounds.x() << "," << display.bounds.y()
       << " " << display.bounds.width() << "x" << display.bounds.height() << (display.primary ? " primary" : "");
}

namespace {

QRect unionOf(const QList<DisplayInfo> &displays) {
  QRect all;
  for (const DisplayInfo &display : displays) all = all.united(display.bounds);
  return all;
}

}  // namespace

TEST(Displays, TheServersDisplaysCoverTheRootWindowWithStableIdentifiers) {
  XcbConnection x;
  ASSERT_TRUE(x.isValid());
  const QList<DisplayInfo> displays = Displays::list();
  ASSERT_FALSE(displays.isEmpty());
  EXPECT_EQ(unionOf(displays), x.rootBounds());
  for (const DisplayInfo &display : displays) {
    EXPECT_FALSE(display.name.isEmpty());
    // The identifier is the atom of the display's name: the same in every
    // process and after the output comes back.
    EXPECT_EQ(display.id, x.atom(display.name.toUtf8())) << display.name.toStdString();
    EXPECT_EQ(Displays::find(display.id), display);
  }
  EXPECT_EQ(Displays::list(), displays);
  EXPECT_FALSE(Displays::find(0).has_value());
}

TEST(Displays, TwoMonitorsAreListedPrimaryFirst) {
  XcbConnection x;
  x11test::ScopedMonitors monitors({{"GLIMMORA-LEFT", QRect(0, 0, 960, 1080), false, true},
                                    {"GLIMMORA-RIGHT", QRect(960, 0, 960, 1080), true, false}});
  ASSERT_TRUE(monitors.allSet(2));
  const QList<DisplayInfo> displays = Displays::list();
  ASSERT_EQ(displays.size(), 2);
  EXPECT_EQ(displays[0], (DisplayInfo{x.atom("GLIMMORA-RIGHT"), QStringLiteral("GLIMMORA-RIGHT"),
                                      QRect(960, 0, 960, 1080), true}));
  EXPECT_EQ(displays[1], (DisplayInfo{x.atom("GLIMMORA-LEFT"), QStringLiteral("GLIMMORA-LEFT"),
                                      QRect(0, 0, 960, 1080), false}));
}

TEST(Displays, PrimaryFirstKeepsTheOrderOfTheOthers) {
  const QList<DisplayInfo> given{{1, QStringLiteral("A"), {}, false},
                                 {2, QStringLiteral("B"), {}, false},
                                 {3, QStringLiteral("C"), {}, true},
                                 {4, QStringLiteral("D"), {}, false}};
  QList<quint32> order;
  for (const DisplayInfo &display : Displays::primaryFirst(given)) order.append(display.id);
  EXPECT_EQ(order, (QList<quint32>{3, 1, 2, 4}));
}
