#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

#include <gtest/gtest.h>

namespace testsupport {

struct ImageTolerance {
  int channelTolerance = 2;  // largest difference of one channel that still counts as equal
  int maxBadPixels = 0;      // pixels allowed to differ by more
};

// Compares a rendered image with the reference PNG "tests/data/references/<name>.png".
// On a mismatch it writes <name>_actual.png, <name>_expected.png and
// <name>_difference.png under the build's test output. With UPDATE_REFERENCES=1
// in the environment the reference is (re)written from `actual` instead.
[[nodiscard]] testing::AssertionResult matchesReference(const QImage &actual, const QString &name,
                                                        ImageTolerance tolerance = {});

// The widget's picture (or that of `area` of it) once it has stopped changing:
// a fixed wait on a starved processor can photograph a layout or a fold midway.
// Grabs at least `minimumMs` after the call and gives up after `timeoutMs`,
// returning the last grab.
QImage grabWhenStill(QWidget &widget, QRect area = {}, int minimumMs = 500, int timeoutMs = 30000);

}  // namespace testsupport
