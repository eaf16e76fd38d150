#include "studio/look/RecordingStudioStylePresetStore.h"

#include "platform/UserDefaults.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PresetStoreTest : public ::testing::Test {
protected:
  QTemporaryDir folder;
  UserDefaults defaults{folder.filePath("defaults.json")};
  const QString key = QString::fromLatin1(RecordingStudioStylePresetStore::kLibraryKey);

  void storeLibrary(const std::vector<std::pair<QString, QString>> &idsAndNames,
                    std::optional<QString> active = std::nullopt) {
    QJsonArray presets;
    const QJsonObject style = RecordingStudioStyle{}.toJson();
    for (const auto &[id, name] : idsAndNames) presets.append(QJsonObject{{"id", id}, {"name", name}, {"style", style}});
    QJsonObject library{{"version", 1}, {"presets", presets}};
    if (active) library["activePresetID"] = *active;
    defaults.setData(key, QJsonDocument(library).toJson(QJsonDocument::Compact));
  }

  QStringList names(const RecordingStudioStylePresetStore &store) const {
    QStringList result;
    for (const auto &preset : store.presets()) result << preset.name;
    return result;
  }
};

QString presetID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

TEST_F(PresetStoreTest, AFirstLaunchStoresTheStarterStyles) {
  RecordingStudioStylePresetStore store(defaults);
  EXPECT_EQ(names(store), (QStringList{"Ink", "Paper", "Aurora", "Sky"}));
  EXPECT_FALSE(store.activePresetID());
  const QJsonObject stored = QJsonDocument::fromJson(*defaults.data(key)).object();
  EXPECT_EQ(stored["presets"].toArray().size(), 4);
  EXPECT_FALSE(stored.contains("activePresetID"));
  EXPECT_EQ(store.presets()[1].style.padding, 0.08);

  storeLibrary({});
  RecordingStudioStylePresetStore empty(defaults);
  EXPECT_TRUE(empty.presets().empty()) << "starters only when nothing is stored";
}

TEST_F(PresetStoreTest, NamesAreMadeUniqueAndIdsDistinct) {
  const QString shared = presetID();
  const QString long48 = QString(48, 'a');
  storeLibrary({{shared, "Travel"}, {shared, "travel "}, {presetID(), "TRAVEL"}, {presetID(), "   "},
                {presetID(), " "}, {presetID(), long48}, {presetID(), long48.toUpper()}, {presetID(), "Café"},
                {presetID(), "cafe"}},
               shared);
  RecordingStudioStylePresetStore store(defaults);
  EXPECT_EQ(names(store), (QStringList{"Travel", "travel 2", "TRAVEL 3", "Untitled Preset", "Untitled Preset 2",
                                       long48, QString(46, 'A') + " 2", "Café", "cafe 2"}));
  EXPECT_NE(store.presets()[0].id, store.presets()[1].id);
  EXPECT_EQ(store.activePresetID(), QUuid(shared)) << "still names the first";
  const QJsonObject rewritten = QJsonDocument::fromJson(*defaults.data(key)).object();
  EXPECT_EQ(rewritten["presets"].toArray()[1].toObject()["name"].toString(), "travel 2") << "a repaired library is stored";
}

TEST_F(PresetStoreTest, UnreadableDataIsKeptAndCopiedAsideBeforeItIsReplaced) {
  for (const QByteArray &bad : {QByteArray("not json"), QByteArray(R"({"version":2,"presets":[]})")}) {
    defaults.setData(key, bad);
    defaults.remove(QString::fromLatin1(RecordingStudioStylePresetStore::kRecoveryKey));
    RecordingStudioStylePresetStore store(defaults);
    EXPECT_TRUE(store.presets().empty());
    EXPECT_EQ(*defaults.data(key), bad) << "untouched until a change";
    ASSERT_TRUE(store.savePreset("Mine", RecordingStudioStyle{}));
    EXPECT_EQ(defaults.data(QString::fromLatin1(RecordingStudioStylePresetStore::kRecoveryKey)), bad);
    EXPECT_NE(*defaults.data(key), bad);
  }
}

// The warning says where the stored library stopped making sense, not only that it did.
TEST_F(PresetStoreTest, TheWarningAboutUnreadableDataNamesWhatFailed) {
  QJsonObject style = RecordingStudioStyle{}.toJson();
  style.remove("padding");
  const QJsonObject broken{{"id", presetID()}, {"name", "Broken"}, {"style", style}};
  struct Case {
    QByteArray data;
    const char *named;
  };
  const Case cases[] = {
      {QJsonDocument(QJsonObject{{"version", 1}, {"presets", QJsonArray{broken}}}).toJson(), "presets[0].style.padding: "},
      {R"({"version":2,"presets":[]})", "version: "},
      {R"({"version":1,"presets":[],"activePresetID":"nonsense"})", "activePresetID: "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.named);
    defaults.setData(key, c.data);
    testsupport::LogCapture log;
    RecordingStudioStylePresetStore store(defaults);
    EXPECT_TRUE(store.presets().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("glimmora.studio"), QString::fromLatin1(c.named)));
  }
}

TEST_F(PresetStoreTest, SavingDeletingAndMarking) {
  storeLibrary({});
  RecordingStudioStylePresetStore store(defaults);
  int changes = 0;
  QObject::connect(&store, &RecordingStudioStylePresetStore::presetsChanged, [&] { ++changes; });
  const auto saved = store.savePreset("  Studio   Look ", RecordingStudioStyle{});
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->name, "Studio Look");
  EXPECT_FALSE(store.savePreset("studio look", RecordingStudioStyle{}));
  EXPECT_FALSE(store.savePreset("   ", RecordingStudioStyle{}));
  RecordingStudioStyle gone;
  gone.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(folder.filePath("gone.png"))});
  EXPECT_FALSE(store.savePreset("Gone", gone));
  EXPECT_EQ(changes, 1);

  store.setActivePreset(saved->id);
  ASSERT_TRUE(store.activePreset());
  EXPECT_TRUE(*store.activePreset() == *saved);
  store.setActivePreset(QUuid::createUuid());
  EXPECT_EQ(store.activePresetID(), saved->id) << "an unknown id leaves the mark";

  const QByteArray before = *defaults.data(key);
  EXPECT_FALSE(store.deletePreset(QUuid::createUuid()));
  EXPECT_EQ(*defaults.data(key), before) << "nothing written";
  const auto removed = store.deletePreset(saved->id);
  ASSERT_TRUE(removed);
  EXPECT_TRUE(*removed == *saved);
  EXPECT_FALSE(store.activePresetID());

  RecordingStudioStylePresetStore reloaded(defaults);
  EXPECT_TRUE(reloaded.presets().empty());
}

}  // namespace
