// One lane model for the six lanes: an edit as one undo step, the selection,
// and the invariants checked after every edit.
#include "support/FakeStudioLaneOwner.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/model/StudioConsistency.h"

#include <QSignalSpy>

using namespace studiotest;

namespace {

ZoomCue zoom(double start, double end) {
  ZoomCue cue;
  cue.id = QUuid::createUuid();
  cue.start = start;
  cue.end = end;
  return cue;
}

RecordingTextOverlay text(double start, double end) { return RecordingTextOverlay::created(start, end); }

// --- The lane on its own ------------------------------------------------------------------

TEST(StudioLane, AnEditIsOneStepFromWhereItBeganBackToThere) {
  FakeStudioLaneOwner<TextLaneTraits> owner;
  owner.lane.store({text(1, 2)});
  const auto start = owner.lane.items();
  QSignalSpy edits(&owner.lane, &StudioLaneSignals::editChanged);

  owner.lane.beginEdit();
  auto moved = start;
  moved[0].start = 3;
  moved[0].end = 4;
  owner.lane.store(moved);
  owner.lane.beginEdit();  // a second view joining the open edit keeps its start
  moved[0].end = 5;
  owner.lane.store(moved);
  EXPECT_TRUE(owner.lane.isEditing());
  owner.lane.commitEdit(QStringLiteral("Move Text"));
  EXPECT_FALSE(owner.lane.isEditing());
  EXPECT_EQ(edits.count(), 2) << "opened once, closed once";

  ASSERT_EQ(owner.steps.size(), 1u);
  EXPECT_EQ(owner.steps.front().name, QStringLiteral("Move Text"));
  owner.undoLast();
  EXPECT_EQ(owner.lane.items(), start);
  ASSERT_EQ(owner.steps.size(), 1u) << "the undo registered the way forward again";
  owner.undoLast();
  EXPECT_EQ(owner.lane.items(), moved);
}

TEST(StudioLane, AnEditThatEndsWhereItBeganOrIsCancelledLeavesNoStep) {
  FakeStudioLaneOwner<TextLaneTraits> owner;
  owner.lane.store({text(1, 2)});
  owner.lane.beginEdit();
  owner.lane.store({owner.lane.items()});
  owner.lane.commitEdit(QStringLiteral("Move Text"));
  owner.lane.commitEdit(QStringLiteral("Move Text"));  // none open
  EXPECT_TRUE(owner.steps.empty());

  owner.lane.beginEdit();
  owner.lane.store({text(5, 6)});
  owner.lane.cancelEdit();
  EXPECT_FALSE(owner.lane.isEditing());
  EXPECT_TRUE(owner.steps.empty());
  EXPECT_EQ(owner.lane.items().front().start, 5) << "a cancel keeps the items as they are";
}

TEST(StudioLane, ReplaceKeepsTheLanesOrderAndRegistersNothingForTheSameItems) {
  FakeStudioLaneOwner<ZoomLaneTraits> owner;
  const ZoomCue late = zoom(5, 6);
  const ZoomCue early = zoom(1, 2);
  EXPECT_TRUE(owner.lane.replace({late, early}, QStringLiteral("Add Zoom")));
  EXPECT_EQ(owner.lane.items(), (std::vector<ZoomCue>{early, late}));
  EXPECT_FALSE(owner.lane.replace({early, late}, QStringLiteral("Add Zoom")));
  EXPECT_FALSE(owner.lane.replace({late, early}, QStringLiteral("Add Zoom"))) << "equal once ordered";
  EXPECT_EQ(owner.steps.size(), 1u);
}

TEST(StudioLane, ASelectionNamesAnItemOrNothing) {
  FakeStudioLaneOwner<TextLaneTraits> owner;
  const RecordingTextOverlay kept = text(1, 2);
  const RecordingTextOverlay gone = text(3, 4);
  owner.lane.store({kept, gone});
  QSignalSpy selections(&owner.lane, &StudioLaneSignals::selectionChanged);

  EXPECT_FALSE(owner.lane.setSelectedID(QUuid::createUuid()));
  EXPECT_FALSE(owner.lane.selectedID());
  EXPECT_TRUE(owner.lane.setSelectedID(gone.id));
  EXPECT_EQ(owner.lane.selectedItem(), gone);
  owner.lane.replace({kept}, QStringLiteral("Remove Text"));
  EXPECT_FALSE(owner.lane.selectedID()) << "the selection went with its item";
  EXPECT_EQ(selections.count(), 2);
}

TEST(StudioLane, ACueLanesSelectionOutlivesItsItemForTheRedo) {
  FakeStudioLaneOwner<ZoomLaneTraits> owner;
  const ZoomCue cue = zoom(1, 2);
  owner.lane.replace({cue}, QStringLiteral("Add Zoom"));
  ASSERT_TRUE(owner.lane.setSelectedID(cue.id));
  owner.undoLast();
  EXPECT_TRUE(owner.lane.items().empty());
  EXPECT_EQ(owner.lane.selectedID(), cue.id);
  EXPECT_FALSE(owner.lane.selectedItem());
  owner.undoLast();
  EXPECT_EQ(owner.lane.selectedItem(), cue);
}

// --- The consistency check: each invariant broken on purpose ---------------------------------

constexpr double kSource = 10;

struct LaneFaultCase {
  const char *name;
  std::function<std::optional<QString>()> check;
  const char *invariant;
};

template <typename Traits>
std::function<std::optional<QString>()> laneCheck(std::vector<typename Traits::Item> items,
                                                  std::optional<QUuid> selected = std::nullopt) {
  return [items, selected] { return StudioConsistency::laneFault<Traits>(items, selected); };
}

std::vector<ZoomCue> sameID() {
  std::vector<ZoomCue> cues{zoom(1, 2), zoom(3, 4)};
  cues[1].id = cues[0].id;
  return cues;
}

RecordingAudioClip audio(double start, double trimStart, double trimEnd, double fileDuration) {
  RecordingAudioClip clip;
  clip.id = QUuid::createUuid();
  clip.start = start;
  clip.trimStart = trimStart;
  clip.trimEnd = trimEnd;
  clip.fileDuration = fileDuration;
  return clip;
}

RecordingClipSegment clip(double sourceStart, double sourceEnd, double speed = 1) {
  return {QUuid::createUuid(), sourceStart, sourceEnd, speed};
}

std::function<std::optional<QString>()> clipCheck(std::vector<RecordingClipSegment> segments, double duration) {
  return [segments, duration] { return StudioConsistency::clipFault({segments}, kSource, duration); };
}

const std::vector<LaneFaultCase> kFaultCases = {
    {"zoomSharingAnID", laneCheck<ZoomLaneTraits>(sameID()), "unique ids"},
    {"textWithoutID", laneCheck<TextLaneTraits>({RecordingTextOverlay{}}), "unique ids"},
    {"zoomsOutOfOrder", laneCheck<ZoomLaneTraits>({zoom(5, 6), zoom(1, 2)}), "ordered by start"},
    {"layoutsOverlapping",
     laneCheck<LayoutLaneTraits>({{QUuid::createUuid(), 1, 4, {}}, {QUuid::createUuid(), 3, 5, {}}}), "no overlap"},
    {"zoomEndingAtItsStart", laneCheck<ZoomLaneTraits>({zoom(2, 2)}), "start before end"},
    {"redactionBackwards", laneCheck<RedactionLaneTraits>({[] {
       RecordingRedaction redaction;
       redaction.id = QUuid::createUuid();
       redaction.start = 3;
       redaction.end = 1;
       return redaction;
     }()}),
     "start before end"},
    {"textSelectionOfNoItem", laneCheck<TextLaneTraits>({text(1, 2)}, QUuid::createUuid()), "selection names an item"},
    {"audioBeforeTheEdit", laneCheck<AudioLaneTraits>({audio(-0.5, 0, 1, 2)}), "audio starts in the edit"},
    {"audioTrimmedPastItsFile", laneCheck<AudioLaneTraits>({audio(0, 0, 3, 2)}), "audio trims within the file"},
    {"audioTrimsCrossed", laneCheck<AudioLaneTraits>({audio(0, 1.5, 1, 2)}), "audio trims within the file"},
    {"noClipsOverARecording", clipCheck({}, 0), "clips cover the recording"},
    {"clipsOverlapping", clipCheck({clip(0, 6), clip(5, 10)}, 11), "clips ordered without overlap"},
    {"clipsOutOfOrder", clipCheck({clip(5, 10), clip(0, 4)}, 9), "clips ordered without overlap"},
    {"clipTooShort", clipCheck({clip(0, 0.05)}, 0.05), "clips at least the shortest"},
    {"clipPastTheRecording", clipCheck({clip(0, 12)}, 12), "clips within the source"},
    {"clipWithoutSpeed", clipCheck({clip(0, 10, 0)}, 10), "clip speed"},
    {"durationOtherThanTheClips", clipCheck({clip(0, 4), clip(6, 10)}, 10), "duration of the clips"},
};

class StudioLaneFault : public testing::TestWithParam<LaneFaultCase> {};

TEST_P(StudioLaneFault, IsNamed) {
  const std::optional<QString> fault = GetParam().check();
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->toStdString(), GetParam().invariant);
}

INSTANTIATE_TEST_SUITE_P(EachInvariant, StudioLaneFault, testing::ValuesIn(kFaultCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StudioConsistency, WhatEditsLeaveBreaksNothing) {
  using StudioConsistency::laneFault;
  const RecordingTextOverlay stacked = text(1, 9);
  EXPECT_FALSE(laneFault<ZoomLaneTraits>({zoom(0, 2), zoom(2, 4)}, std::nullopt)) << "cues may touch";
  EXPECT_FALSE(laneFault<ZoomLaneTraits>({zoom(0, 2)}, QUuid::createUuid())) << "an undone add's selection";
  EXPECT_FALSE(laneFault<TextLaneTraits>({text(5, 6), stacked, text(2, 10)}, stacked.id)) << "texts stack";
  EXPECT_FALSE(laneFault<TextLaneTraits>({text(0, 60)}, std::nullopt)) << "an opened edit may reach past the end";
  EXPECT_FALSE(laneFault<AudioLaneTraits>({audio(30, 0, 1, 1), audio(30, 0, 2, 5)}, std::nullopt))
      << "audio may run past the recording and overlap";
  EXPECT_FALSE(StudioConsistency::clipFault({{clip(0, 4), clip(6, 10, 2)}}, kSource, 6));
  EXPECT_FALSE(StudioConsistency::clipFault({}, 0, 0)) << "nothing opened yet";
}

TEST(StudioConsistencyDeathTest, ABrokenInvariantStopsTheProcessNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(StudioConsistency::require(QStringLiteral("no overlap"), "the zoom lane"),
               "invariant broken in the zoom lane: no overlap");
  StudioConsistency::require(std::nullopt, "the zoom lane");
}

// --- The lanes of a loaded project ------------------------------------------------------------

class StudioLaneModelTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;

  void SetUp() override {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
  }
};

TEST_F(StudioLaneModelTest, EveryLaneForwardsItsSignalsAsTheModels) {
  QSignalSpy texts(model.get(), &RecordingStudioModel::textOverlaysChanged);
  QSignalSpy selection(model.get(), &RecordingStudioModel::selectedTextIDChanged);
  QSignalSpy edits(model.get(), &RecordingStudioModel::editSnapshotsChanged);
  model->addText(2);
  EXPECT_EQ(texts.count(), 1);
  EXPECT_EQ(selection.count(), 1);
  model->textLane().beginEdit();
  model->textLane().commitEdit(QStringLiteral("Move Text"));
  EXPECT_EQ(edits.count(), 2);
  model->undo();
  EXPECT_EQ(texts.count(), 2);
  EXPECT_EQ(selection.count(), 2) << "the undone text's selection went with it";
}

TEST_F(StudioLaneModelTest, EditsOnEveryLaneKeepTheInvariants) {
  const auto consistent = [&](const char *step) { EXPECT_FALSE(model->consistencyFault()) << step; };
  model->addZoomCue(1);
  model->addZoomCue(1.2);  // pushed past the first
  consistent("two zooms");
  ZoomCue first = model->zoomCues().front();
  first.end = 9;  // into its neighbour
  model->zoomLane().beginEdit();
  model->updateZoomCue(first);
  model->zoomLane().commitEdit(QStringLiteral("Resize Zoom"));
  consistent("a zoom stretched into its neighbour");
  model->addLayoutCue(0.5);
  model->addLayoutCue(0.5);
  consistent("two layouts");
  model->addText(9.99);
  RecordingTextOverlay late = model->textOverlays().back();
  late.end = 40;
  model->editText(late, QStringLiteral("Edit Text"));
  consistent("a text dragged past the end");
  model->addRedaction(3, RecordingRedaction::Style::blur);
  model->splitClip(5);
  ASSERT_TRUE(model->selectedClip());
  model->deleteSelectedClip();
  consistent("a clip cut away");
  for (int i = 0; i < 4; ++i) model->undo();
  consistent("undone");
  for (int i = 0; i < 4; ++i) model->redo();
  consistent("redone");
  model->removeText(late.id);
  model->removeZoomCue(first.id);
  consistent("removed");
}

// The Studio opens an edit whose box reaches past the recording, as it was written.
TEST_F(StudioLaneModelTest, AnOpenedItemPastTheRecordingIsNoFaultWhenAnUndoBringsItBack) {
  RecordingRedaction box;
  box.id = QUuid::createUuid();
  box.start = 0;
  box.end = 60;
  box.rect = QRectF(0.2, 0.2, 0.3, 0.3);
  box.amount = 0.8;
  RecordingEditDocument document;
  document.redactions = std::vector{box};
  project.writeEdit(document);
  model = openedModel(services, project.url());
  ASSERT_EQ(model->redactions(), std::vector{box});

  RecordingRedaction moved = box;
  moved.rect.moveLeft(0.4);
  model->redactionLane().beginEdit();
  model->setRedaction(moved);
  model->redactionLane().commitEdit(QStringLiteral("Move Pixelate"));
  EXPECT_LT(model->redactions().front().end, 60) << "the edit clamped it to the recording";
  model->undo();  // the check runs in the undo's draft save
  EXPECT_EQ(model->redactions(), std::vector{box});
  EXPECT_FALSE(model->consistencyFault());
}

using StudioLaneModelDeathTest = StudioLaneModelTest;

TEST_F(StudioLaneModelDeathTest, AnEditOverABrokenLaneStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        const RecordingTextOverlay first = text(1, 2);
        RecordingTextOverlay twin = text(3, 4);
        twin.id = first.id;  // no edit of the model makes two items of one id
        model->textLane().store({first, twin});
        model->addText(5);
      },
      "unique ids");
}

}  // namespace
