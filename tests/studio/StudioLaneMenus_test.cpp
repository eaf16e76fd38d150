// The context menus of the camera layout and overlay lanes: their entries in
// order, what each does to the model, and that every edit is one undo step.
#include "studio/StudioModelTestSupport.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "studio/timeline/StudioTimelineLane.h"

#include <QMenu>

using namespace studiotest;

namespace {

class StudioLaneMenusTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;
  std::unique_ptr<StudioTimelineDock> dock;

  void SetUp() override {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
    dock = std::make_unique<StudioTimelineDock>(*model, services.defaults);
  }

  StudioLaneSource &source(StudioTrack track) const { return dock->lane(track)->source(); }

  // Entry texts, submenus as "Title>", separators as "-".
  static QStringList texts(const QMenu &menu) {
    QStringList result;
    for (QAction *action : menu.actions())
      result << (action->isSeparator() ? QStringLiteral("-")
                                       : action->text() + (action->menu() ? QStringLiteral(">") : QString()));
    return result;
  }
  static QAction *entry(const QMenu &menu, const QString &text) {
    for (QAction *action : menu.actions())
      if (action->text() == text) return action;
    return nullptr;
  }
  static QStringList checked(const QMenu &menu) {
    QStringList result;
    for (QAction *action : menu.actions())
      if (action->isChecked()) result << action->text();
    return result;
  }
  QString undoName() const { return model->editUndoManager().undoActionName(); }
};

const QStringList kPresetTitles{"Screen only",
                                "Camera full frame",
                                "Screen with bubble camera",
                                "Screen with circle camera",
                                "Screen and camera side by side",
                                "Screen with you cut out of the camera"};

TEST_F(StudioLaneMenusTest, TheLayoutLaneAddsEachPresetAtThePlayheadKeepingTheStyleCorner) {
  RecordingStudioStyle style = model->style();
  style.camera.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::pictureInPicture);
  style.camera.layout.corner = RecordingCameraLayout::Corner::topLeading;
  model->setStyle(style);
  QMenu lane;
  source(StudioTrack::layouts).fillLaneMenu(lane);
  ASSERT_EQ(texts(lane), QStringList{"Add Layout at Playhead>"});
  QMenu &presets = *lane.actions().front()->menu();
  ASSERT_EQ(texts(presets), kPresetTitles);

  struct Case {
    int entry;
    RecordingCameraLayout::Kind kind;
    RecordingCameraLayout::Shape shape;
  };
  const Case cases[] = {{0, RecordingCameraLayout::Kind::screen, RecordingCameraLayout::Shape::square},
                        {3, RecordingCameraLayout::Kind::pictureInPicture, RecordingCameraLayout::Shape::circle},
                        {5, RecordingCameraLayout::Kind::cutout, RecordingCameraLayout::Shape::square}};
  double at = 1;
  for (const Case &each : cases) {
    SCOPED_TRACE(kPresetTitles[each.entry].toStdString());
    model->seek(at);
    const int revision = model->undoRevision();
    presets.actions()[each.entry]->trigger();
    EXPECT_EQ(model->undoRevision(), revision + 1);
    EXPECT_EQ(undoName(), "Add Layout");
    const auto &cues = model->cameraLayoutCues();
    auto added = std::find_if(cues.begin(), cues.end(), [&](const auto &cue) { return std::abs(cue.start - at) < 0.05; });
    ASSERT_NE(added, cues.end());
    EXPECT_EQ(added->layout.kind, each.kind);
    EXPECT_EQ(added->layout.shape, each.shape);
    EXPECT_EQ(added->layout.corner, RecordingCameraLayout::Corner::topLeading) << "the style's own corner stays";
    at += 3;
  }
  model->undo();
  EXPECT_EQ(model->cameraLayoutCues().size(), 2u);
}

TEST_F(StudioLaneMenusTest, ALayoutBlockChangesItsLayoutOrIsRemovedEachAsOneStep) {
  model->addLayoutCue(2, 5);
  ASSERT_EQ(model->cameraLayoutCues().size(), 1u);
  RecordingCameraLayoutCue cue = model->cameraLayoutCues().front();
  cue.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::pictureInPicture,
                                             RecordingCameraLayout::Shape::circle);
  cue.layout.size = 0.4;
  model->layoutLane().beginEdit();
  model->resizeLayoutCue(cue);
  model->layoutLane().commitEdit(QStringLiteral("Setup"));
  const RecordingCameraLayoutCue before = model->cameraLayoutCues().front();

  QMenu menu;
  source(StudioTrack::layouts).fillMenu(menu, before.id);
  ASSERT_EQ(texts(menu), (QStringList{"Layout>", "-", "Remove Layout"}));
  QMenu &layouts = *menu.actions().front()->menu();
  EXPECT_EQ(texts(layouts), kPresetTitles);
  EXPECT_EQ(checked(layouts), QStringList{"Screen with circle camera"});

  // The checked entry leaves the cue and the undo history alone.
  const int revision = model->undoRevision();
  entry(layouts, "Screen with circle camera")->trigger();
  EXPECT_EQ(model->undoRevision(), revision);
  EXPECT_EQ(model->cameraLayoutCues().front(), before);

  entry(layouts, "Screen and camera side by side")->trigger();
  EXPECT_EQ(model->undoRevision(), revision + 1);
  EXPECT_EQ(undoName(), "Change Layout");
  const RecordingCameraLayoutCue changed = model->cameraLayoutCues().front();
  EXPECT_EQ(changed.layout.kind, RecordingCameraLayout::Kind::split);
  EXPECT_DOUBLE_EQ(changed.layout.size, 0.4) << "the cue's own settings stay";
  EXPECT_DOUBLE_EQ(changed.start, before.start);
  EXPECT_DOUBLE_EQ(changed.end, before.end);
  model->undo();
  EXPECT_EQ(model->cameraLayoutCues().front(), before);

  model->selectLayoutCue(before.id);
  entry(menu, "Remove Layout")->trigger();
  EXPECT_TRUE(model->cameraLayoutCues().empty());
  EXPECT_FALSE(model->layoutLane().selectedID());
  EXPECT_EQ(undoName(), "Remove Layout");
  model->undo();
  EXPECT_EQ(model->cameraLayoutCues().front(), before);
}

TEST_F(StudioLaneMenusTest, TheOverlayLaneAddsAPixelateOrBlurAtThePlayhead) {
  QMenu lane;
  source(StudioTrack::overlay).fillLaneMenu(lane);
  ASSERT_EQ(texts(lane), (QStringList{"Pixelate at Playhead", "Blur at Playhead"}));
  const std::pair<int, RecordingRedaction::Style> cases[] = {{0, RecordingRedaction::Style::pixelate},
                                                             {1, RecordingRedaction::Style::blur}};
  for (const auto &[index, style] : cases) {
    model->seek(2 + index * 4);
    const int revision = model->undoRevision();
    lane.actions()[index]->trigger();
    EXPECT_EQ(model->undoRevision(), revision + 1);
    ASSERT_EQ(model->redactions().size(), std::size_t(index + 1));
    const RecordingRedaction &added = model->redactions().back();
    EXPECT_EQ(added.style, style);
    EXPECT_NEAR(added.start, 2 + index * 4, 0.05);
    EXPECT_EQ(model->redactionLane().selectedID(), added.id);
  }
  model->undo();
  ASSERT_EQ(model->redactions().size(), 1u);
  EXPECT_EQ(model->redactions().front().style, RecordingRedaction::Style::pixelate);
}

TEST_F(StudioLaneMenusTest, ARedactionSwitchesStyleOrIsDeletedEachAsOneStep) {
  model->addRedaction(1, RecordingRedaction::Style::blur);
  const RecordingRedaction before = model->redactions().front();
  QMenu menu;
  source(StudioTrack::overlay).fillMenu(menu, before.id);
  ASSERT_EQ(texts(menu), (QStringList{"Style>", "-", "Delete Blur"}));
  QMenu &styles = *menu.actions().front()->menu();
  EXPECT_EQ(texts(styles), (QStringList{"Pixelate", "Blur"}));
  EXPECT_EQ(checked(styles), QStringList{"Blur"});

  const int revision = model->undoRevision();
  entry(styles, "Blur")->trigger();
  EXPECT_EQ(model->undoRevision(), revision) << "the current style changes nothing";
  entry(styles, "Pixelate")->trigger();
  EXPECT_EQ(model->undoRevision(), revision + 1);
  EXPECT_EQ(undoName(), "Change Pixelate Style");
  EXPECT_EQ(model->redactions().front().style, RecordingRedaction::Style::pixelate);
  EXPECT_DOUBLE_EQ(model->redactions().front().start, before.start);
  model->undo();
  EXPECT_EQ(model->redactions().front(), before);

  entry(menu, "Delete Blur")->trigger();
  EXPECT_TRUE(model->redactions().empty());
  model->undo();
  EXPECT_EQ(model->redactions().front(), before);
}

TEST_F(StudioLaneMenusTest, OverlayBlocksShowTheirKindInSymbolAndTitle) {
  model->addRedaction(1, RecordingRedaction::Style::blur);
  model->addRedaction(5, RecordingRedaction::Style::pixelate);
  const auto blocks = source(StudioTrack::overlay).blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].systemImage, "drop.halffull");
  EXPECT_EQ(blocks[0].title, "Blur");
  EXPECT_EQ(blocks[1].systemImage, "squareshape.split.3x3");
  EXPECT_EQ(blocks[1].title, "Pixelate");
  EXPECT_TRUE(blocks[0].isHatched && blocks[1].isHatched);
}

}  // namespace
