#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "platform/JsonCoding.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// Saved styles print as their name and id in failure messages.
void PrintTo(const AnnotationBackgroundPreset &preset, std::ostream *out) {
  *out << preset.name.toStdString() << " (" << preset.id.toString().toStdString() << ')';
}

namespace {

const QString kPresetLibraryKey = QString::fromLatin1(AnnotationBackgroundPresetStore::kLibraryKey);
const QString kPresetRecoveryKey = QString::fromLatin1(AnnotationBackgroundPresetStore::kRecoveryKey);
const QString kPresetLegacyKey = QString::fromLatin1(AnnotationBackgroundPresetStore::kLegacyPresetsKey);
const QString kPresetLegacyActiveKey = QString::fromLatin1(AnnotationBackgroundPresetStore::kLegacyActiveKey);

AnnotationBackgroundSettings solidPresetLook(double padding) {
  AnnotationBackgroundSettings settings;
  settings.style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::brandBlue());
  settings.padding = padding;
  return settings;
}

QJsonObject presetObject(const QUuid &id, const QString &name, double padding = 0.1) {
  return AnnotationBackgroundPreset{id, solidPresetLook(padding), name}.toJson();
}

QByteArray libraryBytes(const QJsonArray &presets, const QJsonValue &active = QJsonValue::Undefined, int version = 1) {
  QJsonObject library{{QStringLiteral("version"), version}, {QStringLiteral("presets"), presets}};
  if (!active.isUndefined()) library.insert(QStringLiteral("activePresetID"), active);
  return QJsonDocument(library).toJson(QJsonDocument::Compact);
}

QStringList presetNames(const QList<AnnotationBackgroundPreset> &presets) {
  QStringList names;
  for (const auto &preset : presets) names.append(preset.name);
  return names;
}

class PresetStoreTest : public testing::Test {
protected:
  void SetUp() override {
    m_root = testsupport::sandboxHome() + QStringLiteral("/presets-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(m_root);
    defaults = std::make_unique<UserDefaults>(m_root + QStringLiteral("/defaults.json"));
  }

  // A store over what the settings file holds now, as a new start would see it.
  AnnotationBackgroundPresetStore &start() {
    defaults->reload();
    store = std::make_unique<AnnotationBackgroundPresetStore>(*defaults);
    return *store;
  }

  std::optional<QByteArray> stored(const QString &key) const {
    defaults->waitUntilWritten();
    UserDefaults fresh(defaults->filePath());
    return fresh.data(key);
  }

  QJsonObject storedLibrary() const { return QJsonDocument::fromJson(stored(kPresetLibraryKey).value_or("")).object(); }

  QString wallpaperFile(const QString &name) {
    const QString path = m_root + QLatin1Char('/') + name;
    testsupport::writeFile(path, "png");
    return path;
  }

  QString m_root;
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<AnnotationBackgroundPresetStore> store;
};

// MARK: loading

TEST_F(PresetStoreTest, FirstStartSeedsFourStarterStylesAndStoresThem) {
  auto &presets = start();
  EXPECT_EQ(presetNames(presets.presets()), (QStringList{"Ink", "Paper", "Green", "Plain"}));
  EXPECT_FALSE(presets.activePresetID());
  const auto &ink = std::get<AnnotationBackgroundGradient>(presets.presets()[0].background.style.fill);
  EXPECT_EQ(ink.id, QStringLiteral("tinta"));
  EXPECT_EQ(presets.presets()[3].background.padding, 0.04);
  EXPECT_EQ(std::get<AnnotationBackgroundColor>(presets.presets()[3].background.style.fill).id,
            AnnotationBackgroundColor::mist().id);

  const QJsonObject library = storedLibrary();
  EXPECT_EQ(library.value("version").toInt(), 1);
  EXPECT_EQ(library.value("presets").toArray().size(), 4);
  EXPECT_FALSE(library.contains("activePresetID"));
  // A second start reads the same library instead of seeding again.
  const QList<AnnotationBackgroundPreset> first = presets.presets();
  EXPECT_EQ(start().presets(), first);
}

TEST_F(PresetStoreTest, AnIntactLibraryIsReadAsItIsAndNotRewritten) {
  const QUuid id = QUuid::createUuid();
  // Key order and spacing that the writer would not produce show a rewrite.
  for (const QByteArray &bytes : {QByteArray(R"({ "presets": [], "version": 1 })"),
                                  QByteArray(libraryBytes({presetObject(id, "Mine")}, JsonCoding::uuidString(id)) + "  ")}) {
    defaults->setData(kPresetLibraryKey, bytes);
    auto &presets = start();
    EXPECT_EQ(stored(kPresetLibraryKey), bytes);
    EXPECT_FALSE(stored(kPresetRecoveryKey));
    if (presets.presets().isEmpty()) continue;
    EXPECT_EQ(presets.activePresetID(), id);
    EXPECT_EQ(presets.activePreset()->name, QStringLiteral("Mine"));
  }
}

TEST_F(PresetStoreTest, UnreadableLibraryIsParkedUnderTheRecoveryKeyByTheFirstWrite) {
  QJsonObject nameless = presetObject(QUuid::createUuid(), "x");
  nameless.remove("name");
  const struct {
    const char *name;
    QByteArray bytes;
  } cases[] = {{"not JSON", "{nope"},
               {"version 0", libraryBytes({presetObject(QUuid::createUuid(), "Kept")}, {}, 0)},
               {"a preset without name", libraryBytes({presetObject(QUuid::createUuid(), "Fine"), nameless})}};
  for (const auto &row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    defaults->setData(kPresetLibraryKey, row.bytes);
    auto &presets = start();
    EXPECT_TRUE(presets.presets().isEmpty());
    EXPECT_EQ(stored(kPresetLibraryKey), row.bytes);
    EXPECT_FALSE(stored(kPresetRecoveryKey));

    ASSERT_TRUE(presets.savePreset("Saved", solidPresetLook(0.2)));
    EXPECT_EQ(stored(kPresetRecoveryKey), row.bytes);
    const QJsonObject library = storedLibrary();
    EXPECT_EQ(library.value("version").toInt(), 1);
    ASSERT_EQ(library.value("presets").toArray().size(), 1);
    EXPECT_EQ(library.value("presets").toArray()[0].toObject().value("name").toString(), QStringLiteral("Saved"));
  }
}

TEST_F(PresetStoreTest, RecoveryCopiesNeverReplaceEarlierOnes) {
  defaults->setData(kPresetRecoveryKey, "earlier copy");
  defaults->setData(kPresetLibraryKey, "second broken library");
  start().setActivePreset(std::nullopt);
  defaults->setData(kPresetLibraryKey, "third broken library");
  start().setActivePreset(std::nullopt);

  EXPECT_EQ(stored(kPresetRecoveryKey), QByteArray("earlier copy"));
  EXPECT_EQ(stored(kPresetRecoveryKey + "-2"), QByteArray("second broken library"));
  EXPECT_EQ(stored(kPresetRecoveryKey + "-3"), QByteArray("third broken library"));
}

TEST_F(PresetStoreTest, NewerLibraryIsReadAsFarAsPossibleAndIsReadOnly) {
  const QUuid kept = QUuid::createUuid();
  QJsonObject future = presetObject(QUuid::createUuid(), "Future");
  future.insert("background", QJsonObject{{"hologram", true}});
  const QByteArray bytes = libraryBytes({presetObject(kept, "Kept"), future}, JsonCoding::uuidString(kept), 2);
  defaults->setData(kPresetLibraryKey, bytes);

  testsupport::LogCapture log;
  auto &presets = start();
  EXPECT_TRUE(log.contains("glimmora.annotation", "written by a newer version"));
  EXPECT_FALSE(presets.isWritable());
  EXPECT_EQ(presetNames(presets.presets()), QStringList{"Kept"});
  EXPECT_EQ(presets.activePresetID(), kept);

  // Every change is refused, so none looks done and then vanishes at quit.
  QSignalSpy changes(&presets, &AnnotationBackgroundPresetStore::presetsChanged);
  QSignalSpy activeChanges(&presets, &AnnotationBackgroundPresetStore::activePresetIDChanged);
  EXPECT_FALSE(presets.savePreset("Local", solidPresetLook(0.3)));
  EXPECT_FALSE(presets.deletePreset(kept));
  presets.setActivePreset(std::nullopt);
  const auto file = presets.transferFile(kept);
  ASSERT_TRUE(file.ok());
  const auto imported = presets.importTransferFile(file.value());
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(imported.errorMessage(), AnnotationBackgroundPresetStore::readOnlyNotice());
  EXPECT_EQ(presetNames(presets.presets()), QStringList{"Kept"});
  EXPECT_EQ(presets.activePresetID(), kept);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(activeChanges.count(), 0);
  EXPECT_EQ(stored(kPresetLibraryKey), bytes);
  EXPECT_FALSE(stored(kPresetRecoveryKey));
}

TEST_F(PresetStoreTest, RepairGivesUniqueNamesAndIdsInLibraryOrder) {
  const QUuid shared = QUuid::createUuid();
  const QJsonObject first = presetObject(shared, "Ink", 0.2);
  defaults->setData(kPresetLibraryKey, libraryBytes({first, presetObject(QUuid::createUuid(), " ink "),
                                                     presetObject(QUuid::createUuid(), ""),
                                                     presetObject(shared, "Ink")}));
  auto &presets = start();
  EXPECT_EQ(presetNames(presets.presets()), (QStringList{"Ink", "ink 2", "Untitled Preset", "Ink 3"}));
  EXPECT_EQ(presets.presets()[0], *AnnotationBackgroundPreset::fromJson(first));
  EXPECT_NE(presets.presets()[3].id, shared);
  // The repaired library is what is stored now.
  const QJsonArray written = storedLibrary().value("presets").toArray();
  ASSERT_EQ(written.size(), 4);
  EXPECT_EQ(written[1].toObject().value("name").toString(), QStringLiteral("ink 2"));
  EXPECT_EQ(written[3].toObject().value("id").toString(), JsonCoding::uuidString(presets.presets()[3].id));
}

// A style written by a later version may hold names this one does not know:
// rewriting the library keeps them as they were, while applying the style
// gives what this version can show.
TEST_F(PresetStoreTest, WhatAStyleHoldsBeyondThisVersionSurvivesARewrite) {
  QJsonObject foreign = presetObject(QUuid::createUuid(), "Foreign");
  QJsonObject look = foreign.value("background").toObject();
  look.insert("shadowStyle", "dramatic");
  look.insert("padding", 20);
  QJsonObject blur = look.value("progressiveBlur").toObject();
  blur.insert("mode", "spiral");
  look.insert("progressiveBlur", blur);
  foreign.insert("background", look);
  defaults->setData(kPresetLibraryKey, libraryBytes({foreign}));
  auto &presets = start();
  ASSERT_TRUE(presets.savePreset("Mine", solidPresetLook(0.2)));

  const QJsonArray written = storedLibrary().value("presets").toArray();
  ASSERT_EQ(written.size(), 2);
  const QJsonObject kept = written[0].toObject().value("background").toObject();
  EXPECT_EQ(kept.value("shadowStyle").toString(), QStringLiteral("dramatic"));
  EXPECT_EQ(kept.value("padding").toDouble(), 20);
  EXPECT_EQ(kept.value("progressiveBlur").toObject().value("mode").toString(), QStringLiteral("spiral"));
  const AnnotationBackgroundSettings applied = presets.presets()[0].background.live();
  EXPECT_EQ(applied.shadowStyle, AnnotationShadowStyle::soft);
  EXPECT_EQ(applied.padding, 0.45);
  EXPECT_EQ(applied.progressiveBlur.mode, AnnotationProgressiveBlurMode::radial);
  EXPECT_EQ(applied.toJson().value("shadowStyle").toString(), QStringLiteral("soft"));
}

TEST_F(PresetStoreTest, ActiveIdNamingNoPresetIsDroppedAndWrittenBack) {
  defaults->setData(kPresetLibraryKey, libraryBytes({presetObject(QUuid::createUuid(), "One")},
                                                    JsonCoding::uuidString(QUuid::createUuid())));
  EXPECT_FALSE(start().activePresetID());
  EXPECT_FALSE(storedLibrary().contains("activePresetID"));
  EXPECT_EQ(storedLibrary().value("presets").toArray().size(), 1);
}

TEST_F(PresetStoreTest, OlderKeysMigrateOnceAndAreRemoved) {
  const QUuid id = QUuid::createUuid();
  defaults->setData(kPresetLegacyKey, QJsonDocument(QJsonArray{presetObject(id, "Old")}).toJson());
  defaults->setString(kPresetLegacyActiveKey, id.toString(QUuid::WithoutBraces));
  auto &presets = start();
  EXPECT_EQ(presetNames(presets.presets()), QStringList{"Old"});
  EXPECT_EQ(presets.activePresetID(), id);
  EXPECT_FALSE(stored(kPresetLegacyKey));
  defaults->waitUntilWritten();
  EXPECT_FALSE(UserDefaults(defaults->filePath()).contains(kPresetLegacyActiveKey));
  EXPECT_EQ(storedLibrary().value("activePresetID").toString(), JsonCoding::uuidString(id));
}

TEST_F(PresetStoreTest, OlderKeysThatCannotBeReadOrAreIncompleteAreLeftAlone) {
  // An active id alone is a first start.
  defaults->setString(kPresetLegacyActiveKey, QUuid::createUuid().toString());
  EXPECT_EQ(start().presets().size(), 4);
  defaults->waitUntilWritten();
  EXPECT_TRUE(UserDefaults(defaults->filePath()).contains(kPresetLegacyActiveKey));

  SetUp();
  defaults->setData(kPresetLegacyKey, "[{\"id\": 3}]");
  auto &presets = start();
  EXPECT_TRUE(presets.presets().isEmpty());
  EXPECT_FALSE(stored(kPresetLibraryKey));
  presets.savePreset("New", solidPresetLook(0.1));
  EXPECT_EQ(stored(kPresetRecoveryKey), QByteArray("[{\"id\": 3}]"));
}

// MARK: saving, marking and deleting

TEST_F(PresetStoreTest, SavingNormalisesTheNameAndRefusesClashesAndMissingWallpapers) {
  defaults->setData(kPresetLibraryKey, libraryBytes({presetObject(QUuid::createUuid(), "cafe")}));
  auto &presets = start();
  QSignalSpy changes(&presets, &AnnotationBackgroundPresetStore::presetsChanged);

  EXPECT_FALSE(presets.savePreset(QStringLiteral("Café"), solidPresetLook(0.1)));
  EXPECT_FALSE(presets.savePreset(QStringLiteral(" \n\t "), solidPresetLook(0.1)));
  AnnotationBackgroundSettings gone;
  gone.style = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(m_root + "/missing.png")});
  EXPECT_FALSE(presets.savePreset("Wall", gone));
  EXPECT_EQ(changes.count(), 0);

  const auto saved = presets.savePreset(QStringLiteral("  Two   words "), solidPresetLook(0.3));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->name, QStringLiteral("Two words"));
  EXPECT_EQ(saved->background, solidPresetLook(0.3));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(presetNames(start().presets()), (QStringList{"cafe", "Two words"}));
}

TEST_F(PresetStoreTest, NamesAreCutToFortyEightCharacters) {
  const QString flags = QString::fromUtf8("\U0001F1E9\U0001F1EA").repeated(60);  // one character, four code units
  const QString normalized = AnnotationBackgroundPresetStore::normalizedName(flags);
  EXPECT_EQ(normalized, QString::fromUtf8("\U0001F1E9\U0001F1EA").repeated(48));
  const QString long48 = QString(48, QLatin1Char('a'));
  EXPECT_EQ(AnnotationBackgroundPresetStore::uniqueName(long48, {long48}), QString(46, QLatin1Char('a')) + " 2");
}

TEST_F(PresetStoreTest, OnlyUsableStylesAreMarkedActive) {
  auto &presets = start();
  const QString wall = wallpaperFile("wall.png");
  AnnotationBackgroundSettings walled;
  walled.style = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(wall)});
  const auto withWallpaper = presets.savePreset("Walled", walled);
  ASSERT_TRUE(withWallpaper);
  presets.setActivePreset(withWallpaper->id);
  EXPECT_EQ(presets.activePreset(), withWallpaper);

  QFile::remove(wall);
  EXPECT_FALSE(presets.activePreset());
  EXPECT_EQ(presets.activePresetID(), withWallpaper->id);
  const QUuid ink = presets.presets()[0].id;
  presets.setActivePreset(ink);
  EXPECT_EQ(presets.activePresetID(), ink);
  presets.setActivePreset(withWallpaper->id);
  presets.setActivePreset(QUuid::createUuid());
  EXPECT_EQ(presets.activePresetID(), ink);
  EXPECT_EQ(storedLibrary().value("activePresetID").toString(), JsonCoding::uuidString(ink));
}

TEST_F(PresetStoreTest, DeletingTheActiveStyleClearsTheMark) {
  auto &presets = start();
  const QUuid ink = presets.presets()[0].id;
  const QUuid paper = presets.presets()[1].id;
  presets.setActivePreset(ink);
  EXPECT_EQ(presets.deletePreset(paper)->name, QStringLiteral("Paper"));
  EXPECT_EQ(presets.activePresetID(), ink);
  EXPECT_FALSE(presets.deletePreset(paper));
  presets.deletePreset(ink);
  EXPECT_FALSE(presets.activePresetID());
  EXPECT_EQ(presetNames(start().presets()), (QStringList{"Green", "Plain"}));
  EXPECT_FALSE(store->activePresetID());
}

// MARK: style files

AnnotationBackgroundPresetTransferFile transferFileNamed(const QStringList &names, bool omitFirst = false) {
  AnnotationBackgroundPresetTransferFile file{QString::fromLatin1(AnnotationBackgroundPresetTransferFile::kFormat), 1, {}};
  for (const QString &name : names)
    file.presets.append({name, PortableBackgroundSettings::from(solidPresetLook(0.2)), omitFirst && file.presets.isEmpty()});
  return file;
}

TEST_F(PresetStoreTest, ImportAppendsUniquelyNamedStylesWithNewIds) {
  auto &presets = start();
  const QList<AnnotationBackgroundPreset> before = presets.presets();
  const QString long48 = QString(48, QLatin1Char('z'));
  presets.savePreset(long48, solidPresetLook(0.1));
  presets.setActivePreset(before[1].id);

  const auto result = presets.importTransferFile(
      transferFileNamed({"Ink", "ink", long48, "   ", "Untitled preset"}, true));
  ASSERT_TRUE(result) << result.errorMessage().toStdString();
  EXPECT_EQ(presetNames(result->presets),
            (QStringList{"Ink 2", "ink 3", QString(46, QLatin1Char('z')) + " 2", "Untitled Preset", "Untitled preset 2"}));
  EXPECT_EQ(result->omittedWallpaperCount, 1);
  EXPECT_EQ(presets.presets().mid(0, 4), before);
  EXPECT_EQ(presets.presets().mid(5), result->presets);
  EXPECT_EQ(presets.activePresetID(), before[1].id);
  EXPECT_EQ(presetNames(start().presets()).size(), 10);
}

TEST_F(PresetStoreTest, ExportedStyleImportsBackUnchanged) {
  auto &presets = start();
  AnnotationBackgroundSettings look = solidPresetLook(0.12);
  look.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets()[4]);
  look.shadowStyle = AnnotationShadowStyle::glow;
  look.alignment = AnnotationBackgroundAlignment::bottomTrailing;
  look.camera.tiltXDegrees = 12;
  look.progressiveBlur.isEnabled = true;
  look.progressiveBlur.mode = AnnotationProgressiveBlurMode::directional;
  look.border.isEnabled = true;
  look.border.thickness = 0.02;
  look.watermark.isEnabled = true;
  look.watermark.text = QStringLiteral("a/b ünï");
  const auto original = presets.savePreset("Mine / yours", look);
  ASSERT_TRUE(original);

  const auto exported = presets.transferFile(original->id);
  ASSERT_TRUE(exported);
  const auto bytes = exported->encodedData();
  ASSERT_TRUE(bytes);
  const QString path = m_root + "/mine.glimmora-preset";
  testsupport::writeFile(path, *bytes);
  const auto loaded = AnnotationBackgroundPresetTransferFile::load(path);
  ASSERT_TRUE(loaded) << loaded.errorMessage().toStdString();
  const auto imported = presets.importTransferFile(*loaded);
  ASSERT_TRUE(imported);
  ASSERT_EQ(imported->presets.size(), 1);
  EXPECT_EQ(imported->presets[0].background, original->background);
  EXPECT_EQ(imported->presets[0].name, QStringLiteral("Mine / yours 2"));
  EXPECT_EQ(imported->omittedWallpaperCount, 0);
}

TEST_F(PresetStoreTest, FailedExportOrImportLeavesTheLibraryAlone) {
  auto &presets = start();
  const QByteArray before = stored(kPresetLibraryKey).value();
  QSignalSpy changes(&presets, &AnnotationBackgroundPresetStore::presetsChanged);
  const auto missing = presets.transferFile(QUuid::createUuid());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.errorMessage(), QStringLiteral("The selected preset no longer exists."));
  AnnotationBackgroundPresetTransferFile wrong = transferFileNamed({"A"});
  wrong.version = 3;
  EXPECT_EQ(presets.importTransferFile(wrong).error().kind<AnnotationBackgroundPresetTransferError>(),
            AnnotationBackgroundPresetTransferError::unsupportedVersion);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(presets.presets().size(), 4);
  EXPECT_EQ(stored(kPresetLibraryKey), before);
}

// MARK: comparing looks

TEST(PresetComparable, HiddenValuesDoNotMakeLooksDiffer) {
  AnnotationBackgroundSettings base = solidPresetLook(0.1);
  AnnotationBackgroundSettings other = base;
  other.customWallpaper = AnnotationCustomWallpaper{QUrl::fromLocalFile("/tmp/remembered.png")};
  other.progressiveBlur.strength = 3;
  other.border.thickness = 0.05;
  EXPECT_EQ(presetComparable(base), presetComparable(other));

  // Enabled effects, the camera and the watermark count as they stand.
  for (auto change : std::initializer_list<void (*)(AnnotationBackgroundSettings &)>{
           [](AnnotationBackgroundSettings &s) { s.progressiveBlur.isEnabled = true; },
           [](AnnotationBackgroundSettings &s) { s.border.isEnabled = true; },
           [](AnnotationBackgroundSettings &s) { s.watermark.text = QStringLiteral("off but set"); },
           [](AnnotationBackgroundSettings &s) { s.camera.fieldOfViewDegrees = 30; }}) {
    AnnotationBackgroundSettings changed = base;
    change(changed);
    EXPECT_NE(presetComparable(base), presetComparable(changed));
  }
}

}  // namespace
