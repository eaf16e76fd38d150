#pragma once

// The notices told, in order, for a test to read.
#include "capture/NoticeSink.h"
#include "capture/Notices.h"

#include <QList>

namespace testsupport {

class FakeNoticeSink final : public NoticeSink {
public:
  void show(const Notice &notice) override { shown << notice; }
  QList<Notice> shown;
};

}  // namespace testsupport
