#include "studio/StudioModelTestSupport.h"

using namespace studiotest;

namespace {

// A loaded ten-second project with one transcription in place.
class StudioCaptionsTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;

  void SetUp() override {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
    transcribe(firstTranscript());
    ASSERT_FALSE(model->editUndoManager().canUndo()) << "a first transcription is no step";
  }

  void transcribe(const RecordingTranscript &transcript) {
    model->transcribe();
    services.transcriber.finish(transcript);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return model->transcriptionState() == RecordingTranscriptionState::idle() && model->subtitleCues() == transcript.cues; }));
  }

  static RecordingTranscript firstTranscript() {
    RecordingTranscript transcript;
    transcript.words = {{"Hello", 1, 1.4}, {" world", 2, 2.4}};
    transcript.cues = {{QUuid::createUuid(), 1, 2.5, "Hello world"}, {QUuid::createUuid(), 5, 6, "again"}};
    return transcript;
  }

  QString undoName() const { return model->editUndoManager().undoActionName(); }
};

TEST_F(StudioCaptionsTest, TranscribingAgainIsOneStepThatBringsBackTheCorrectedLines) {
  model->updateSubtitleText(model->subtitleCues()[0].id, "Hello, world");
  services.scheduler.advance(0.6);
  const auto corrected = model->subtitleCues();
  const auto words = model->transcriptWords();

  RecordingTranscript second;
  second.words = {{"Goodbye", 3, 3.5}};
  second.cues = {{QUuid::createUuid(), 3, 4, "Goodbye"}};
  transcribe(second);
  EXPECT_EQ(undoName(), "Transcribe Again");
  model->undo();
  EXPECT_EQ(model->subtitleCues(), corrected) << "the corrections come back with the old lines";
  EXPECT_EQ(model->transcriptWords(), words);
  EXPECT_EQ(model->subtitleText(1.2), "Hello, world");
  model->redo();
  EXPECT_EQ(model->subtitleCues(), second.cues);
  EXPECT_EQ(model->transcriptWords(), second.words);
}

TEST_F(StudioCaptionsTest, RemovingTheSubtitlesCanBeUndone) {
  const auto cues = model->subtitleCues();
  model->removeTranscription();
  EXPECT_TRUE(model->subtitleCues().empty());
  EXPECT_TRUE(model->transcriptWords().empty());
  EXPECT_FALSE(model->subtitleText(1.2));
  EXPECT_EQ(undoName(), "Remove Subtitles");
  model->undo();
  EXPECT_EQ(model->subtitleCues(), cues);
  EXPECT_EQ(model->transcriptWords().size(), 2u);
  EXPECT_EQ(model->subtitleText(1.2), "Hello world");
}

TEST_F(StudioCaptionsTest, TypingInALineIsOneStepPerBurst) {
  const QUuid id = model->subtitleCues()[0].id;
  model->updateSubtitleText(id, "Hello w");
  services.scheduler.advance(0.3);
  model->updateSubtitleText(id, "Hello wo");
  services.scheduler.advance(0.3);
  model->updateSubtitleText(id, "Hello word");
  EXPECT_FALSE(model->editUndoManager().canUndo()) << "the burst has not settled";
  services.scheduler.advance(0.6);
  EXPECT_EQ(undoName(), "Edit Subtitle");
  model->updateSubtitleText(id, "Hello words");
  services.scheduler.advance(0.6);

  model->undo();
  EXPECT_EQ(model->subtitleCues()[0].text, "Hello word") << "the second burst is its own step";
  model->undo();
  EXPECT_EQ(model->subtitleCues()[0].text, "Hello world");
  EXPECT_FALSE(model->editUndoManager().canUndo());
}

TEST_F(StudioCaptionsTest, UndoingWhileTypingTakesBackTheUnsettledBurst) {
  const QUuid id = model->subtitleCues()[1].id;
  model->updateSubtitleText(id, "again and");
  model->undo();
  EXPECT_EQ(model->subtitleCues()[1].text, "again");
  services.scheduler.advance(1);
  EXPECT_FALSE(model->editUndoManager().canUndo()) << "the settled timer adds no second step";
}

}  // namespace
