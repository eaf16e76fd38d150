#include "platform/GuiLibraries.h"

#include "platform/BackgroundPriority.h"

#include <QFile>

#include <gtest/gtest.h>

#include <thread>

namespace {

bool imagePluginsMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// A lowered worker about to read its first picture finds Qt's image plugins
// loaded when the wait returns.
TEST(GuiLibraries, ALoweredWorkersWaitReturnsWithTheImagePluginsLoaded) {
  if (imagePluginsMapped()) GTEST_SKIP() << "an earlier test of this process loaded them";
  bool mapped = false;
  std::thread([&] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown);
    GuiLibraries::waitForImagePlugins();
    mapped = imagePluginsMapped();
  }).join();
  EXPECT_TRUE(mapped);
}

}  // namespace
