#pragma once

#include "EngineBuilders.h"
#include "EngineTestSupport.h"

#include "Engine/AnnoEditor.h"

#include <gtest/gtest.h>

// An editor showing a 1000 × 1000 image at scale 1 (view points = page units),
// driven by synthetic pointer samples. The document's index and caches must be
// in step after every change the engine reports and at the end of each test.
struct Keys {
  bool shift = false;
  bool option = false;
};

class EditorTest : public testing::Test {
protected:
  void SetUp() override {
    editor.viewport = {QRectF(0, 0, 1000, 1000), QSizeF(1000, 1000)};
    editor.onChange = [this] {
      ++changes;
      EXPECT_CONSISTENT(editor.document());
    };
  }
  void TearDown() override { EXPECT_CONSISTENT(editor.document()); }

  Engine::PointerInfo at(double x, double y, Keys keys = {}) const {
    Engine::PointerInfo pointer = Engine::PointerInfo::atView({x, y}, editor.viewport);
    pointer.shiftKey = keys.shift;
    pointer.optionKey = keys.option;
    return pointer;
  }
  void press(double x, double y, Keys keys = {}) { editor.pointerDown(at(x, y, keys)); }
  void move(double x, double y, Keys keys = {}) { editor.pointerMove(at(x, y, keys)); }
  void release(double x, double y, Keys keys = {}) { editor.pointerUp(at(x, y, keys)); }
  void drag(Engine::Vec from, Engine::Vec to, Keys keys = {}) {
    press(from.x, from.y, keys);
    move(to.x, to.y, keys);
    release(to.x, to.y, keys);
  }
  void add(const Engine::AnnoShape &shape) {
    editor.document().add(shape);
    EXPECT_CONSISTENT(editor.document());
  }
  void select(std::initializer_list<const char *> ids) {
    QSet<Engine::AnnoShapeID> set;
    for (const char *id : ids) set.insert(enginetest::sid(id));
    editor.setSelectedIds(set);
    editor.setTool(Engine::AnnotationTool::select);
  }
  const Engine::AnnoShape &shape(const char *id) { return *editor.document().shape(enginetest::sid(id)); }
  const Engine::AnnoShape &lastShape() { return editor.document().shapes().back(); }
  bool isIdle() const { return std::holds_alternative<Engine::Interaction::Idle>(editor.interaction()); }
  template <typename State>
  bool isIn() const {
    return std::holds_alternative<State>(editor.interaction());
  }

  Engine::AnnoEditor editor;
  int changes = 0;
};
