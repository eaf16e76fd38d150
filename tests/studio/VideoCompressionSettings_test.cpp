#include "studio/export/RecordingExportPreferences.h"
#include "studio/exportsettings/VideoCompressionSettings.h"

#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QJsonObject parsed(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

TEST(VideoCompressionSettings, TheDefaultEncodesTheFiveRequiredKeysOnly) {
  const QJsonObject json = VideoCompressionSettings{}.toJson();
  EXPECT_EQ(json, parsed(R"({"quality":"Medium","speed":"Fast","codec":"H.264","resolution":"Original","removeAudio":false})"));
}

TEST(VideoCompressionSettings, TheDefaultIsH264InMp4) {
  const VideoCompressionSettings fresh;
  EXPECT_EQ(fresh.codec, VideoCompressionCodec::h264);
  EXPECT_EQ(fresh.container, std::nullopt) << "no choice was made";
  EXPECT_EQ(fresh.resolvedContainer(), VideoExportContainer::mp4);
}

TEST(VideoCompressionSettings, ChosenOptionalsAreWrittenAndReadBack) {
  VideoCompressionSettings settings;
  settings.quality = VideoCompressionQuality::high;
  settings.codec = VideoCompressionCodec::h264;
  settings.resolution = VideoCompressionResolution::p720;
  settings.removeAudio = true;
  settings.container = VideoExportContainer::mp4;
  settings.frameRate = VideoExportFrameRate::fps30;
  settings.motionBlurEnabled = false;
  const QJsonObject json = settings.toJson();
  EXPECT_EQ(json["container"], QJsonValue("MP4"));
  EXPECT_EQ(json["frameRate"], QJsonValue("30 fps"));
  EXPECT_EQ(json["motionBlurEnabled"], QJsonValue(false));
  EXPECT_EQ(json["codec"], QJsonValue("H.264"));
  EXPECT_EQ(json["resolution"], QJsonValue("720p"));
  const auto decoded = VideoCompressionSettings::fromJson(json);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, settings);
  EXPECT_EQ(decoded->container, VideoExportContainer::mp4);
  EXPECT_EQ(decoded->frameRate, VideoExportFrameRate::fps30);
  EXPECT_EQ(decoded->motionBlurEnabled, false);
}

struct DecodeCase {
  const char *name;
  const char *json;
  bool decodes;
};

const DecodeCase kDecodeCases[] = {
    {"complete", R"({"quality":"Low","speed":"Slow","codec":"HEVC","resolution":"480p","removeAudio":true})", true},
    {"nullOptionals",
     R"({"quality":"Low","speed":"Slow","codec":"HEVC","resolution":"480p","removeAudio":true,"container":null,"frameRate":null})",
     true},
    {"missingRemoveAudio", R"({"quality":"Low","speed":"Slow","codec":"HEVC","resolution":"480p"})", false},
    {"lowerCaseCodec", R"({"quality":"Low","speed":"Slow","codec":"hevc","resolution":"480p","removeAudio":true})", false},
    {"lowerCaseContainer",
     R"({"quality":"Low","speed":"Slow","codec":"HEVC","resolution":"480p","removeAudio":true,"container":"mov"})", false},
    {"unknownFrameRate",
     R"({"quality":"Low","speed":"Slow","codec":"HEVC","resolution":"480p","removeAudio":true,"frameRate":"24 fps"})", false},
    {"stringForBoolean", R"({"quality":"Low","speed":"Slow","codec":"HEVC","resolution":"480p","removeAudio":"no"})", false},
};

class SettingsDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(SettingsDecoding, DecodesOnlyCompleteValidDocuments) {
  EXPECT_EQ(VideoCompressionSettings::fromJson(parsed(GetParam().json)).ok(), GetParam().decodes);
}

INSTANTIATE_TEST_SUITE_P(Documents, SettingsDecoding, testing::ValuesIn(kDecodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(VideoCompressionSettings, AbsentFrameRateAndMotionBlurCompareAsTheirMeaning) {
  VideoCompressionSettings unset;
  VideoCompressionSettings other;
  other.frameRate = VideoExportFrameRate::fps60;
  other.motionBlurEnabled = true;
  EXPECT_EQ(unset, other);
  other.frameRate = VideoExportFrameRate::fps30;
  EXPECT_NE(unset, other);
  other = {};
  other.motionBlurEnabled = false;
  EXPECT_NE(unset, other);
  other = {};
  other.container = VideoExportContainer::mp4;
  EXPECT_NE(unset, other) << "no container is not the same as MP4";
}

TEST(VideoCompressionSettings, ContainerRawValuesAreUpperCaseAndExact) {
  EXPECT_EQ(videoExportContainerFromRawValue("MOV"), VideoExportContainer::mov);
  EXPECT_EQ(videoExportContainerFromRawValue("MP4"), VideoExportContainer::mp4);
  EXPECT_FALSE(videoExportContainerFromRawValue("mp4"));
  EXPECT_EQ(videoExportContainer("Mp4"), VideoExportContainer::mp4) << "file extensions ignore case";
}

class ExportPreferencesTest : public testing::Test {
protected:
  QTemporaryDir folder;
  UserDefaults defaults{folder.filePath("defaults.json")};
  const QString settingsKey = QString::fromLatin1(RecordingExportPreferences::kDefaultSettingsKey);
  // What an earlier version set once it had moved a stored H.264 default to HEVC.
  const QString movedKey = QStringLiteral("recordingExportDefaultsMovedToHEVC");

  void store(const char *json) { defaults.setData(settingsKey, QByteArray(json)); }
};

TEST_F(ExportPreferencesTest, NothingStoredGivesTheDefaultAndLeavesTheFlag) {
  const VideoCompressionSettings read = RecordingExportPreferences::lastSettings(defaults);
  EXPECT_EQ(read, VideoCompressionSettings{});
  EXPECT_EQ(read.codec, VideoCompressionCodec::h264);
  EXPECT_EQ(read.resolvedContainer(), VideoExportContainer::mp4);
  EXPECT_FALSE(defaults.contains(movedKey));
  EXPECT_FALSE(defaults.contains(settingsKey));
}

struct StoredDefaultCase {
  const char *name;
  const char *json;
  bool movedFlag;  // the flag an earlier version left
  VideoCompressionCodec codec;
  VideoExportContainer container;
};

const StoredDefaultCase kStoredDefaultCases[] = {
    {"h264NoContainer", R"({"quality":"High","speed":"Fast","codec":"H.264","resolution":"720p","removeAudio":true})",
     false, VideoCompressionCodec::h264, VideoExportContainer::mp4},
    {"h264Mov",
     R"({"quality":"High","speed":"Fast","codec":"H.264","resolution":"720p","removeAudio":true,"container":"MOV"})",
     false, VideoCompressionCodec::h264, VideoExportContainer::mov},
    {"hevcMov",
     R"({"quality":"High","speed":"Fast","codec":"HEVC","resolution":"720p","removeAudio":true,"container":"MOV"})",
     false, VideoCompressionCodec::hevc, VideoExportContainer::mov},
    {"hevcMp4AfterAnEarlierMove",
     R"({"quality":"High","speed":"Fast","codec":"HEVC","resolution":"720p","removeAudio":true,"container":"MP4"})",
     true, VideoCompressionCodec::hevc, VideoExportContainer::mp4},
    {"h264AfterAnEarlierMove", R"({"quality":"High","speed":"Fast","codec":"H.264","resolution":"720p","removeAudio":true})",
     true, VideoCompressionCodec::h264, VideoExportContainer::mp4},
};

class StoredExportDefaults : public ExportPreferencesTest, public testing::WithParamInterface<StoredDefaultCase> {};

// A stored default is read as stored, read after read, and never rewritten.
TEST_P(StoredExportDefaults, KeepTheirCodecAndContainer) {
  const StoredDefaultCase &row = GetParam();
  store(row.json);
  if (row.movedFlag) defaults.setBool(movedKey, true);
  const QByteArray before = *defaults.data(settingsKey);
  for (int read = 0; read < 2; ++read) {
    const VideoCompressionSettings settings = RecordingExportPreferences::lastSettings(defaults);
    EXPECT_EQ(settings.codec, row.codec) << "read " << read;
    EXPECT_EQ(settings.resolvedContainer(), row.container) << "read " << read;
    EXPECT_EQ(settings.quality, VideoCompressionQuality::high);
    EXPECT_TRUE(settings.removeAudio);
  }
  EXPECT_EQ(*defaults.data(settingsKey), before);
  EXPECT_EQ(defaults.contains(movedKey), row.movedFlag) << "no flag is set";
}

INSTANTIATE_TEST_SUITE_P(Defaults, StoredExportDefaults, testing::ValuesIn(kStoredDefaultCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ExportPreferencesTest, AChosenDefaultIsWhatTheNextReadGives) {
  VideoCompressionSettings chosen;
  chosen.codec = VideoCompressionCodec::hevc;
  chosen.container = VideoExportContainer::mov;
  RecordingExportPreferences::setLastSettings(defaults, chosen);
  EXPECT_EQ(RecordingExportPreferences::lastSettings(defaults), chosen);
  chosen.codec = VideoCompressionCodec::h264;
  RecordingExportPreferences::setLastSettings(defaults, chosen);
  EXPECT_EQ(RecordingExportPreferences::lastSettings(defaults).codec, VideoCompressionCodec::h264);
}

TEST_F(ExportPreferencesTest, UndecodableStoredSettingsGiveTheDefaultUntouched) {
  store(R"({"quality":"High","speed":"Fast","codec":"h.264","resolution":"720p","removeAudio":true})");
  EXPECT_EQ(RecordingExportPreferences::lastSettings(defaults), VideoCompressionSettings{});
  EXPECT_FALSE(defaults.contains(movedKey));
  EXPECT_TRUE(defaults.contains(settingsKey));
}

}  // namespace
