#include "studio/inspector/StudioCameraLayoutPicker.h"
#include "studio/inspector/StudioCameraLayoutTile.h"
#include "platform/UserDefaults.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "support/TestEnvironment.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>

namespace {

using PickerTestLayout = RecordingCameraLayout;

struct PickerTestCall {
  PickerTestLayout layout;
  bool live;
};

class StudioCameraLayoutPickerTest : public testing::Test {
protected:
  StudioCameraLayoutPicker &makePicker(PickerTestLayout layout) {
    m_picker = std::make_unique<StudioCameraLayoutPicker>(
        m_model, layout, [this](const PickerTestLayout &next, bool live) { calls.push_back({next, live}); });
    return *m_picker;
  }
  static void clickSegment(QWidget *control, int index) {
    auto *segmented = qobject_cast<InspectorSegmented *>(control);
    ASSERT_NE(segmented, nullptr);
    qobject_cast<QAbstractButton *>(segmented->segments().at(index))->click();
  }
  static QStringList segmentNames(QWidget *control) {
    QStringList names;
    for (QWidget *segment : qobject_cast<InspectorSegmented *>(control)->segments()) names << segment->accessibleName();
    return names;
  }

  UserDefaults m_defaults{testsupport::sandboxHome() + QStringLiteral("/camera-layout-picker.json")};
  RecordingStudioLookModel m_model{m_defaults};
  std::unique_ptr<StudioCameraLayoutPicker> m_picker;
  std::vector<PickerTestCall> calls;
};

TEST_F(StudioCameraLayoutPickerTest, SettingsFollowTheKindAndShape) {
  struct Row {
    const char *name;
    PickerTestLayout layout;
    QStringList shown;
    QStringList hidden;
  };
  using K = PickerTestLayout::Kind;
  using S = PickerTestLayout::Shape;
  const std::vector<Row> rows{
      {"screen", PickerTestLayout::screenOnly(), {}, {"Corner", "Shape", "Size", "Camera", "Position", "Shrink"}},
      {"camera", PickerTestLayout::cameraOnly(), {}, {"Corner", "Size", "Width", "Shrink"}},
      {"circle bubble", PickerTestLayout::ofKind(K::pictureInPicture, S::circle), {"Corner", "Size", "Rounding", "Shrink"},
       {"Shape", "Width", "Position"}},
      {"portrait bubble", PickerTestLayout::ofKind(K::pictureInPicture, S::portrait),
       {"Corner", "Shape", "Size", "Rounding", "Shrink"}, {"Width"}},
      {"split", PickerTestLayout::ofKind(K::split), {"Camera", "Screen", "Width", "Spacing"},
       {"Corner", "Shrink", "Size", "Rounding"}},
      {"cutout", PickerTestLayout::ofKind(K::cutout), {"Position", "Size", "Shrink"}, {"Corner", "Rounding", "Width"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    StudioCameraLayoutPicker &picker = makePicker(row.layout);
    EXPECT_EQ(picker.tiles().size(), 6u);
    for (const QString &title : row.shown) EXPECT_NE(picker.control(title), nullptr) << title.toStdString();
    for (const QString &title : row.hidden) EXPECT_EQ(picker.control(title), nullptr) << title.toStdString();
  }
  // The rounding slider only works for bubbles with corners.
  makePicker(PickerTestLayout::ofKind(K::pictureInPicture, S::circle));
  EXPECT_FALSE(m_picker->control("Rounding")->isEnabled());
  makePicker(PickerTestLayout::ofKind(K::pictureInPicture, S::square));
  EXPECT_TRUE(m_picker->control("Rounding")->isEnabled());
  EXPECT_EQ(segmentNames(m_picker->control("Shape")), QStringList({"Square", "Portrait"}));
  EXPECT_EQ(segmentNames(m_picker->control("Corner")), QStringList({"Top left", "Top right", "Bottom left", "Bottom right"}));

  // A change of kind or shape from the host swaps the settings.
  m_picker->setCameraLayout(PickerTestLayout::ofKind(K::pictureInPicture, S::circle));
  EXPECT_EQ(m_picker->control("Shape"), nullptr);
  m_picker->setCameraLayout(PickerTestLayout::ofKind(K::split));
  EXPECT_NE(m_picker->control("Width"), nullptr);
  EXPECT_EQ(m_picker->control("Corner"), nullptr);
}

TEST_F(StudioCameraLayoutPickerTest, TilesProposeTheAdoptedPreset) {
  PickerTestLayout portrait = PickerTestLayout::ofKind(PickerTestLayout::Kind::pictureInPicture, PickerTestLayout::Shape::portrait);
  portrait.corner = PickerTestLayout::Corner::topLeading;
  portrait.size = 0.33;
  StudioCameraLayoutPicker &picker = makePicker(portrait);
  EXPECT_TRUE(picker.tiles()[2]->isSelected());
  picker.tiles()[2]->click();  // the square tile already stands for a portrait bubble
  EXPECT_TRUE(calls.empty());

  picker.tiles()[3]->click();
  ASSERT_EQ(calls.size(), 1u);
  PickerTestLayout expected = portrait;
  expected.shape = PickerTestLayout::Shape::circle;
  EXPECT_EQ(calls[0].layout, expected);
  EXPECT_FALSE(calls[0].live);

  // Other kinds keep the settings the layout holds.
  calls.clear();
  picker.tiles()[4]->click();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].layout.kind, PickerTestLayout::Kind::split);
  EXPECT_EQ(calls[0].layout.splitRatio, 0.75);
  EXPECT_EQ(calls[0].layout.screenFit, PickerTestLayout::ScreenFit::fill);
  EXPECT_EQ(calls[0].layout.size, 0.33);
  EXPECT_EQ(calls[0].layout.corner, PickerTestLayout::Corner::topLeading);

  // The host takes the change; the tiles follow it.
  picker.setCameraLayout(calls[0].layout);
  EXPECT_TRUE(picker.tiles()[4]->isSelected());
  EXPECT_FALSE(picker.tiles()[2]->isSelected());
}

TEST_F(StudioCameraLayoutPickerTest, SegmentsProposeOnlyRealChanges) {
  StudioCameraLayoutPicker &picker = makePicker(PickerTestLayout::ofKind(PickerTestLayout::Kind::pictureInPicture));
  clickSegment(picker.control("Corner"), 3);  // bottom right, already chosen
  EXPECT_TRUE(calls.empty());
  clickSegment(picker.control("Corner"), 0);
  ASSERT_EQ(calls.size(), 1u);
  PickerTestLayout expected = PickerTestLayout::ofKind(PickerTestLayout::Kind::pictureInPicture);
  expected.corner = PickerTestLayout::Corner::topLeading;
  EXPECT_EQ(calls[0].layout, expected);
  EXPECT_FALSE(calls[0].live);

  calls.clear();
  clickSegment(picker.control("Shape"), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].layout.shape, PickerTestLayout::Shape::portrait);
}

TEST_F(StudioCameraLayoutPickerTest, LayoutSlidersStreamLiveChanges) {
  StudioCameraLayoutPicker &picker = makePicker(PickerTestLayout::ofKind(PickerTestLayout::Kind::pictureInPicture));
  auto *size = qobject_cast<InspectorSlider *>(picker.control("Size"));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->lower(), 0.12);
  EXPECT_EQ(size->upper(), 0.45);
  EXPECT_EQ(size->valueField()->text(), "26%");
  for (const double value : {0.3, 0.31, 0.31}) Q_EMIT size->valueEdited(value);
  ASSERT_EQ(calls.size(), 3u);
  for (const PickerTestCall &call : calls) EXPECT_TRUE(call.live);
  EXPECT_EQ(calls[1].layout.size, 0.31);
  PickerTestLayout expected = PickerTestLayout::ofKind(PickerTestLayout::Kind::pictureInPicture);
  expected.size = 0.31;
  EXPECT_EQ(calls[2].layout, expected);

  calls.clear();
  makePicker(PickerTestLayout::ofKind(PickerTestLayout::Kind::split));
  Q_EMIT qobject_cast<InspectorSlider *>(m_picker->control("Spacing"))->valueEdited(0.08);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].layout.spacing, 0.08);
  EXPECT_TRUE(calls[0].live);
}

TEST_F(StudioCameraLayoutPickerTest, RoundingAndShrinkWriteTheStyle) {
  StudioCameraLayoutPicker &picker = makePicker(PickerTestLayout::ofKind(PickerTestLayout::Kind::pictureInPicture));
  Q_EMIT qobject_cast<InspectorSlider *>(picker.control("Rounding"))->valueEdited(0.4);
  EXPECT_EQ(m_model.style().camera.roundness, 0.4);
  EXPECT_TRUE(calls.empty());

  RecordingStudioStyle style = m_model.style();
  style.camera.shrinksDuringZoom = false;
  style.camera.zoomShrinkAmount = 0.3;
  m_model.setStyle(style);
  auto *shrink = qobject_cast<InspectorSlider *>(picker.control("Shrink"));
  EXPECT_EQ(shrink->value(), 0);

  struct Row {
    double written;
    bool shrinks;
    double amount;
  };
  for (const Row row : {Row{0.25, true, 0.25}, Row{0.005, false, 0.25}, Row{0.03, true, 0.05}, Row{0.0, false, 0.05}}) {
    SCOPED_TRACE(row.written);
    Q_EMIT shrink->valueEdited(row.written);
    EXPECT_EQ(m_model.style().camera.shrinksDuringZoom, row.shrinks);
    EXPECT_DOUBLE_EQ(m_model.style().camera.zoomShrinkAmount, row.amount);
    EXPECT_DOUBLE_EQ(shrink->value(), row.shrinks ? row.amount : 0);
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(StudioCameraLayoutPickerTest, CanvasShapesTilesAndSideLabels) {
  struct Row {
    QSizeF canvas;
    double aspect;
    QStringList sides;
  };
  const std::vector<Row> rows{
      {{0, 0}, 1.6, {"Left", "Right"}},
      {{1920, 1080}, 1920.0 / 1080, {"Left", "Right"}},
      {{3000, 1000}, 1.9, {"Left", "Right"}},
      {{1080, 1920}, 0.75, {"Top", "Bottom"}},
      {{1000, 1000}, 1, {"Left", "Right"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.canvas.width());
    EXPECT_DOUBLE_EQ(StudioCameraLayoutPicker::tileAspectRatio(row.canvas), row.aspect);
    m_model.setBasePreviewCanvasSize(row.canvas);
    makePicker(PickerTestLayout::ofKind(PickerTestLayout::Kind::split));
    EXPECT_EQ(segmentNames(m_picker->control("Camera")), row.sides);
  }
  // Turning the canvas relabels the sides of a picker already shown.
  m_model.setBasePreviewCanvasSize({1080, 1920});
  EXPECT_EQ(segmentNames(m_picker->control("Camera")), QStringList({"Top", "Bottom"}));
  EXPECT_DOUBLE_EQ(m_picker->tiles()[0]->heightForWidth(105), m_picker->tiles()[1]->heightForWidth(105));
  EXPECT_GT(m_picker->tiles()[0]->heightForWidth(105), 100 / 0.75);
}

}  // namespace
