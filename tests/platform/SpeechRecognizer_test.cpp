#include "platform/SpeechRecognizer.h"
#include "platform/SpeechRecognizerModule.h"
#include "support/RefusedModule.h"

#include "support/SpokenAudio.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char *const kRecognizerScript =
    "Good morning everyone. Thank you for joining the meeting today. "
    "First we will look at the numbers from last month. "
    "Then we will talk about the new project and the plans for next year.";

std::vector<float> toSixteenKilohertz(const SpokenAudio &audio) {
  // espeak-ng speaks at 22,050 Hz: linear interpolation, which keeps the
  // fricatives' high frequencies that the recogniser listens for.
  const std::vector<float> &smooth = audio.samples;
  std::vector<float> out;
  const double step = double(audio.sampleRate) / SpeechRecognizer::kSampleRate;
  for (double at = 0; at + 1 < double(smooth.size()); at += step) {
    const size_t i = size_t(at);
    const double f = at - double(i);
    out.push_back(float(smooth[i] * (1 - f) + smooth[i + 1] * f));
  }
  return out;
}

class SpeechRecognizerTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!SpeechRecognizer::isModelAvailable()) GTEST_SKIP() << "the speech model is not installed";
    auto spoken = speakWithSynthesizer(QString::fromUtf8(kRecognizerScript));
    if (!spoken) GTEST_SKIP() << "espeak-ng is not installed";
    speech = toSixteenKilohertz(*spoken);
  }
  std::vector<float> speech;
};

TEST_F(SpeechRecognizerTest, RecognisesSynthesisedSpeechWithWordTimesInsideTheAudio) {
  const auto words = SpeechRecognizer::transcribe(speech);
  ASSERT_TRUE(words.ok()) << words.errorMessage().toStdString();
  QStringList said;
  for (const RecognizedWord &word : *words) said.append(word.text);
  const double accuracy = spokenWordAccuracy(spokenLowerWords(QString::fromUtf8(kRecognizerScript)), said);
  RecordProperty("wordAccuracy", QString::number(accuracy, 'f', 3).toStdString());
  // Synthesised speech is far from the voices the model learnt from: the
  // whole language hears only some of it (see the test below for the script).
  EXPECT_GT(accuracy, 0.0) << said.join(u' ').toStdString();
  EXPECT_GE(said.size(), 10);

  const double duration = double(speech.size()) / SpeechRecognizer::kSampleRate;
  double previousEnd = 0;
  for (const RecognizedWord &word : *words) {
    EXPECT_GE(word.start, previousEnd - 0.011) << word.text.toStdString();
    EXPECT_LT(word.start, word.end) << word.text.toStdString();
    EXPECT_LE(word.end, duration + 0.011) << word.text.toStdString();
    previousEnd = word.end;
  }
}

TEST_F(SpeechRecognizerTest, ExpectingTheTextHearsMoreOfItThanTheWholeLanguage) {
  const QStringList reference = spokenLowerWords(QString::fromUtf8(kRecognizerScript));
  const auto general = SpeechRecognizer::transcribe(speech);
  ASSERT_TRUE(general.ok());
  QStringList generalWords;
  for (const RecognizedWord &word : *general) generalWords.append(word.text);

  QStringList heard;
  // Words outside the dictionary are left out of what is expected, not refused.
  auto recognizer = SpeechRecognizer::create(
      [&heard](const SpeechHypothesis &h) {
        if (h.isFinal)
          for (const RecognizedWord &word : h.words) heard.append(word.text);
      },
      QString::fromUtf8(kRecognizerScript) + QStringLiteral(" Zqxvbrt"));
  ASSERT_TRUE(recognizer.ok()) << recognizer.errorMessage().toStdString();
  (*recognizer)->feed(speech);
  (*recognizer)->finish();
  const double expected = spokenWordAccuracy(reference, heard);
  const double whole = spokenWordAccuracy(reference, generalWords);
  RecordProperty("wordAccuracyExpectingText", QString::number(expected, 'f', 3).toStdString());
  EXPECT_GE(expected, 0.4) << heard.join(u' ').toStdString();
  EXPECT_GT(expected, whole);
}

TEST_F(SpeechRecognizerTest, PartialsComeBeforeTheFinalOfTheirUtteranceAndSilenceSaysNothing) {
  QList<SpeechHypothesis> heard;
  auto recognizer = SpeechRecognizer::create([&heard](const SpeechHypothesis &h) { heard.append(h); });
  ASSERT_TRUE(recognizer.ok());
  // Two seconds of silence, then the speech in small buffers as a microphone gives them.
  (*recognizer)->feed(std::vector<float>(2 * SpeechRecognizer::kSampleRate, 0.0f));
  EXPECT_TRUE(heard.isEmpty());
  for (size_t at = 0; at < speech.size(); at += 800)
    (*recognizer)->feed(std::span(speech).subspan(at, std::min<size_t>(800, speech.size() - at)));
  (*recognizer)->finish();

  ASSERT_FALSE(heard.isEmpty());
  EXPECT_TRUE(heard.last().isFinal);
  const auto firstFinal = std::find_if(heard.begin(), heard.end(), [](const auto &h) { return h.isFinal; });
  EXPECT_NE(firstFinal, heard.begin()) << "no partial hypothesis before the first final one";
  for (const SpeechHypothesis &hypothesis : heard) {
    EXPECT_FALSE(hypothesis.words.isEmpty());
    for (const RecognizedWord &word : hypothesis.words) {
      // The first word was spoken after the two seconds of silence.
      EXPECT_GE(word.start, 1.8) << word.text.toStdString();
      EXPECT_FALSE(word.text.contains(u'<') || word.text.contains(u'(') || word.text.contains(u'['))
          << word.text.toStdString();
    }
  }
  // A second finish finds nothing open and reports nothing.
  const auto count = heard.size();
  (*recognizer)->finish();
  EXPECT_EQ(heard.size(), count);
}

}  // namespace

// Without its decoder module no recogniser is made, with the model's failure
// and the module as its cause; the next one made after the module loads hears.
TEST_F(SpeechRecognizerTest, WithoutItsModuleNoRecognizerIsMade) {
  {
    const testsupport::RefusedModule refused(kSpeechModuleName);
    const auto made = SpeechRecognizer::create([](const SpeechHypothesis &) {});
    ASSERT_FALSE(made);
    EXPECT_EQ(made.errorMessage(), QStringLiteral("The speech model could not be loaded."));
    EXPECT_EQ(made.error().cause, QStringLiteral("The speech recognition module could not be loaded."));
    EXPECT_FALSE(SpeechRecognizer::transcribe(speech));
  }
  const auto words = SpeechRecognizer::transcribe(speech);
  ASSERT_TRUE(words.ok()) << words.errorMessage().toStdString();
  EXPECT_FALSE(words->isEmpty());
}
