#include "recording/CaptureManifest.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <sys/stat.h>

namespace {

QJsonObject manifestObject(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

// Key order as written: the compact form lists keys sorted.
QStringList writtenKeys(const QByteArray &json) {
  QStringList keys;
  int depth = 0;
  bool inString = false;
  QString current;
  for (qsizetype i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '"') {
        inString = false;
        if (depth == 1 && i + 1 < json.size() && json[i + 1] == ':') keys << current;
      } else {
        current += QLatin1Char(c);
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      current.clear();
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
  }
  return keys;
}

TEST(CaptureManifest, AFreshManifestWritesItsEightKeysInSortedOrderOnOneLine) {
  const auto bytes = CaptureManifest().encode();
  ASSERT_TRUE(bytes.ok());
  EXPECT_FALSE(bytes->contains('\n'));
  EXPECT_EQ(writtenKeys(*bytes),
            (QStringList{"createdAt", "duration", "includesMicrophone", "includesSystemAudio", "pixelHeight",
                         "pixelScale", "pixelWidth", "version"}));
}

TEST(CaptureManifest, AFullManifestRoundTripsAndKeepsItsSourceKeysSorted) {
  CaptureManifest manifest;
  manifest.createdAt = QDateTime(QDate(2025, 3, 7), QTime(13, 5, 9), Qt::UTC);
  manifest.duration = 12.5;
  manifest.pixelWidth = 3024;
  manifest.pixelHeight = 1964;
  manifest.pixelScale = 2;
  manifest.sourceDisplayID = 0;
  manifest.includesSystemAudio = true;
  manifest.cameraLeadIn = -0.25;
  manifest.cameraWidth = 1280;
  manifest.cameraHeight = 720;
  manifest.pointerSynthesized = true;
  manifest.pressEffectsBaked = false;
  manifest.pressEffectsEnabled = true;
  manifest.source = CaptureManifest::Source{QStringLiteral("firefox"), QStringLiteral("Firefox"), QStringLiteral("Docs")};
  const auto bytes = manifest.encode();
  ASSERT_TRUE(bytes.ok());
  EXPECT_TRUE(bytes->contains(R"("createdAt":"2025-03-07T13:05:09Z")"));
  EXPECT_TRUE(bytes->contains(R"("source":{"appName":"Firefox","bundleIdentifier":"firefox","windowTitle":"Docs"})"));
  EXPECT_TRUE(bytes->contains(R"("sourceDisplayID":0)")) << "display 0 is a display, not an absent one";
  EXPECT_EQ(writtenKeys(*bytes).size(), 16);
  EXPECT_EQ(CaptureManifest::decode(*bytes), manifest);
}

TEST(CaptureManifest, ADateWithAFractionComesBackWithoutIt) {
  CaptureManifest manifest;
  manifest.createdAt = QDateTime(QDate(2025, 3, 7), QTime(13, 5, 9, 480), Qt::UTC);
  const auto decoded = CaptureManifest::decode(*manifest.encode());
  ASSERT_TRUE(decoded);
  EXPECT_NE(*decoded, manifest);
  EXPECT_EQ(decoded->createdAt, QDateTime(QDate(2025, 3, 7), QTime(13, 5, 9), Qt::UTC));
  CaptureManifest withoutDate = *decoded;
  withoutDate.createdAt = manifest.createdAt;
  EXPECT_EQ(withoutDate, manifest) << "every other field survives";
}

TEST(CaptureManifest, ANonFiniteNumberFailsTheEncoding) {
  CaptureManifest manifest;
  manifest.cameraLeadIn = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(manifest.encode().ok());
}

struct ManifestDecodeCase {
  const char *name;
  const char *change;  // a JSON object merged into a valid manifest; "-key" removes the key
  bool decodes;
};

const char *const kValidManifest =
    R"({"createdAt":"2025-03-07T13:05:09Z","duration":3,"includesMicrophone":false,"includesSystemAudio":true,)"
    R"("pixelHeight":1080,"pixelScale":1,"pixelWidth":1920,"version":1})";

class CaptureManifestDecoding : public testing::TestWithParam<ManifestDecodeCase> {};

TEST_P(CaptureManifestDecoding, AcceptsOnlyWhatTheFormatAllows) {
  QJsonObject object = manifestObject(kValidManifest);
  const QString change = QString::fromUtf8(GetParam().change);
  if (change.startsWith(QLatin1Char('-'))) {
    object.remove(change.mid(1));
  } else {
    const QJsonObject merged = QJsonDocument::fromJson(change.toUtf8()).object();
    for (auto it = merged.begin(); it != merged.end(); ++it) object.insert(it.key(), it.value());
  }
  EXPECT_EQ(CaptureManifest::fromJson(object).has_value(), GetParam().decodes);
}

const ManifestDecodeCase kManifestDecodeCases[] = {
    {"valid", "{}", true},
    {"without_includesMicrophone", "-includesMicrophone", false},
    {"without_createdAt", "-createdAt", false},
    {"null_duration", R"({"duration":null})", false},
    {"text_version", R"({"version":"1"})", false},
    {"fractional_width", R"({"pixelWidth":10.5})", false},
    {"created_with_fraction", R"({"createdAt":"2025-03-07T13:05:09.5Z"})", false},
    {"created_with_offset", R"({"createdAt":"2025-03-07T14:05:09+01:00"})", true},
    {"created_not_a_date", R"({"createdAt":"yesterday"})", false},
    {"negative_display", R"({"sourceDisplayID":-1})", false},
    {"display_beyond_32_bits", R"({"sourceDisplayID":4294967296})", false},
    {"null_pointerSynthesized", R"({"pointerSynthesized":null})", true},
    {"text_cameraWidth", R"({"cameraWidth":"1280"})", false},
    {"source_without_appName", R"({"source":{"bundleIdentifier":"x"}})", false},
    {"source_with_appName_only", R"({"source":{"appName":"Terminal"}})", true},
    {"unknown_key", R"({"futureKey":[1,2,3]})", true},
};
INSTANTIATE_TEST_SUITE_P(Cases, CaptureManifestDecoding, testing::ValuesIn(kManifestDecodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CaptureManifest, ReadingAMissingOrBrokenFileGivesNothing) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/manifests");
  EXPECT_FALSE(CaptureManifest::read(folder + QStringLiteral("/missing.json")));
  testsupport::writeFile(folder + QStringLiteral("/array.json"), "[1,2]");
  EXPECT_FALSE(CaptureManifest::read(folder + QStringLiteral("/array.json")));
  testsupport::writeFile(folder + QStringLiteral("/valid.json"), kValidManifest);
  const auto manifest = CaptureManifest::read(folder + QStringLiteral("/valid.json"));
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->pixelWidth, 1920);
  EXPECT_FALSE(manifest->source.has_value());
  EXPECT_FALSE(manifest->pointerSynthesized.has_value());
}

// What a project document's place may hold instead of a document.
struct PlantedFile {
  const char *name;
  std::function<void(const QString &path)> plant;
};

const PlantedFile kPlantedFiles[] = {
    {"linkToADevice", [](const QString &path) { QFile::link(QStringLiteral("/dev/zero"), path); }},
    {"linkOutOfTheFolder",
     [](const QString &path) {
       testsupport::writeFile(testsupport::sandboxHome() + QStringLiteral("/secret.json"), "{}");
       QFile::link(testsupport::sandboxHome() + QStringLiteral("/secret.json"), path);
     }},
    {"pipe", [](const QString &path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); }},
    {"hugeDocument",
     [](const QString &path) {
       QFile file(path);
       if (file.open(QIODevice::WriteOnly)) file.resize(200'000'000);
     }},
};

class ProjectDocumentPlants : public testing::TestWithParam<PlantedFile> {};

TEST_P(ProjectDocumentPlants, AreRefusedAtOnceAndKeptAsideForEveryDocumentOfAProject) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/planted/") + QLatin1String(GetParam().name);
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  QElapsedTimer clock;
  clock.start();
  for (const char *name : {"capture.json", "project.json", "edit.json", "edit.draft.json", "input.json", "render.json"}) {
    SCOPED_TRACE(name);
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    GetParam().plant(path);
    EXPECT_FALSE(CaptureManifest::readFile(path));
    EXPECT_FALSE(QFileInfo(path).isSymLink() || QFileInfo::exists(path)) << "its place is free";
    EXPECT_TRUE(QFileInfo(path + QStringLiteral(".recovery")).isSymLink() ||
                QFileInfo::exists(path + QStringLiteral(".recovery")))
        << "and what was there is kept";
  }
  EXPECT_LT(clock.elapsed(), 5000) << "nothing was read through";
}

INSTANTIATE_TEST_SUITE_P(Plants, ProjectDocumentPlants, testing::ValuesIn(kPlantedFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// A link planted at a project's manifest, to a file outside the data folder,
// is replaced by the write; its target is never written.
TEST(CaptureManifest, ALinkPlantedAtTheManifestLeavesItsTargetUntouched) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/linked-project");
  const QString target = testsupport::sandboxHome() + QStringLiteral("/outside-manifest.txt");
  testsupport::writeFile(target, "precious");
  QDir().mkpath(folder);
  ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("/capture.json")));
  ASSERT_TRUE(CaptureManifest::writeDocument(folder + QStringLiteral("/capture.json"), QJsonObject{{QStringLiteral("version"), 1}}));
  EXPECT_EQ(testsupport::readFile(target), QByteArray("precious"));
  EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/capture.json")).isSymLink());
}

}  // namespace
