#pragma once

#include "desktop/EditorShelfTuck.h"

class CaptureShelf;

// The capture shelf, tucked away for the editors.
class AppEditorShelfTuck final : public EditorShelfTuck {
public:
  explicit AppEditorShelfTuck(CaptureShelf &shelf) : m_shelf(shelf) {}

  void tuckShelf() override;
  void untuckShelf() override;

private:
  CaptureShelf &m_shelf;
};
