#pragma once

// The shelf as the editors' activation policy sees it, as a log of what it was asked.
#include "desktop/EditorShelfTuck.h"

#include <QStringList>

namespace testsupport {

// "tuck" and "untuck", in the order asked.
class FakeEditorShelfTuck final : public EditorShelfTuck {
public:
  void tuckShelf() override { calls << QStringLiteral("tuck"); }
  void untuckShelf() override { calls << QStringLiteral("untuck"); }

  QStringList calls;
};

}  // namespace testsupport
