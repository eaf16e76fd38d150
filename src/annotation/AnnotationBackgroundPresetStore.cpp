#include "AnnotationBackgroundPresetStore.h"

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/AnnotationLog.h"
#include "platform/LocaleNameComparison.h"
#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QTextBoundaryFinder>



namespace {

QString presetLibraryKey(const char *name) { return QString::fromLatin1(name); }

QString presetLibraryText(const char *text) { return QCoreApplication::translate("AnnotationBackgroundPresetStore", text); }

QString untitledPresetName() { return presetLibraryText("Untitled Preset"); }

// The first `count` user-perceived characters.
QString firstCharacters(const QString &text, qsizetype count) {
  if (count <= 0) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype taken = 0;
  while (finder.toNextBoundary() != -1) {
    if (++taken == count) return text.left(finder.position());
  }
  return text;
}

bool storedWallpaperIsMissing(const AnnotationBackgroundSettings &background) {
  const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&background.style.fill);
  return wallpaper && !QFileInfo::exists(wallpaper->url.toLocalFile());
}

enum class PresetLoadSource { current, legacy, empty, unreadable, newer };

struct LoadedPresetLibrary {
  QList<AnnotationBackgroundPreset> presets;
  std::optional<QUuid> activeID;
  PresetLoadSource source = PresetLoadSource::empty;
  std::optional<QByteArray> unreadableData;
};

// Every entry of a preset array, or nothing when one of them cannot be read.
std::optional<QList<AnnotationBackgroundPreset>> decodedPresetList(const QJsonValue &value) {
  if (!value.isArray()) return std::nullopt;
  QList<AnnotationBackgroundPreset> presets;
  for (const QJsonValue &entry : value.toArray()) {
    auto preset = AnnotationBackgroundPreset::fromJson(entry);
    if (!preset) return std::nullopt;
    presets.append(std::move(*preset));
  }
  return presets;
}

LoadedPresetLibrary loadPresetLibrary(const UserDefaults &defaults) {
  using Source = PresetLoadSource;
  if (const auto data = defaults.data(presetLibraryKey(AnnotationBackgroundPresetStore::kLibraryKey))) {
    const LoadedPresetLibrary unreadable{{}, std::nullopt, Source::unreadable, *data};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return unreadable;
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(presetLibraryKey("version"));
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble())) return unreadable;
    const QJsonValue active = root.value(presetLibraryKey("activePresetID"));
    const std::optional<QUuid> activeID = active.isUndefined() || active.isNull() ? std::nullopt : JsonCoding::uuid(active);
    if (version.toDouble() > 1) {
      // A later version's library: take what this version can read, leave the rest.
      LoadedPresetLibrary newer{{}, activeID, Source::newer, std::nullopt};
      for (const QJsonValue &entry : root.value(presetLibraryKey("presets")).toArray())
        if (auto preset = AnnotationBackgroundPreset::fromJson(entry)) newer.presets.append(std::move(*preset));
      return newer;
    }
    if (version.toDouble() != 1) return unreadable;
    if (!active.isUndefined() && !active.isNull() && !activeID) return unreadable;
    auto presets = decodedPresetList(root.value(presetLibraryKey("presets")));
    if (!presets) return unreadable;
    return {std::move(*presets), activeID, Source::current, std::nullopt};
  }

  const QString legacyKey = presetLibraryKey(AnnotationBackgroundPresetStore::kLegacyPresetsKey);
  std::optional<QList<AnnotationBackgroundPreset>> legacy;
  const auto legacyData = defaults.data(legacyKey);
  if (legacyData) {
    const QJsonDocument document = QJsonDocument::fromJson(*legacyData);
    if (document.isArray()) legacy = decodedPresetList(document.array());
  }
  std::optional<QUuid> legacyActive;
  if (const auto text = defaults.string(presetLibraryKey(AnnotationBackgroundPresetStore::kLegacyActiveKey))) {
    const QUuid parsed(*text);
    if (!parsed.isNull()) legacyActive = parsed;
  }
  if (legacy) return {std::move(*legacy), legacyActive, Source::legacy, std::nullopt};
  if (defaults.contains(legacyKey)) return {{}, std::nullopt, Source::unreadable, legacyData};
  return {};
}

// Repeated ids get new ones; names are normalised and made unique against the
// names before them. A preset needing neither is kept exactly as it was.
QList<AnnotationBackgroundPreset> sanitizedPresets(const QList<AnnotationBackgroundPreset> &presets) {
  QSet<QUuid> usedIDs;
  QStringList takenNames;
  QList<AnnotationBackgroundPreset> result;
  result.reserve(presets.size());
  for (const AnnotationBackgroundPreset &preset : presets) {
    const QUuid id = usedIDs.contains(preset.id) ? QUuid::createUuid() : preset.id;
    usedIDs.insert(id);
    QString name = AnnotationBackgroundPresetStore::normalizedName(preset.name);
    if (name.isEmpty()) name = untitledPresetName();
    name = AnnotationBackgroundPresetStore::uniqueName(name, takenNames);
    takenNames.append(name);
    if (id == preset.id && name == preset.name) {
      result.append(preset);
    } else {
      result.append({id, preset.background.live(), name});
    }
  }
  return result;
}

}  // namespace

// MARK: preset

bool AnnotationBackgroundPreset::isUsable() const { return !storedWallpaperIsMissing(background); }

QJsonObject AnnotationBackgroundPreset::toJson() const {
  return {{presetLibraryKey("id"), JsonCoding::uuidString(id)},
          {presetLibraryKey("name"), name},
          {presetLibraryKey("background"), background.toJson()}};
}

Result<AnnotationBackgroundPreset> AnnotationBackgroundPreset::fromJson(const QJsonValue &value) {
  JsonReader reader;
  const auto object = reader.object(value, {});
  if (!object) return reader.failure();
  const auto id = JsonCoding::uuid(object->value(presetLibraryKey("id")));
  if (!id)
    return Failure(JsonDecodeError::dataCorrupted, QStringLiteral("id: The style has no identifier."));
  const auto name = reader.string(*object, presetLibraryKey("name"), {});
  if (!name) return reader.failure();
  auto background = AnnotationBackgroundSettings::fromJson(object->value(presetLibraryKey("background")), reader,
                                                           presetLibraryKey("background"));
  if (!background) return reader.failure();
  return AnnotationBackgroundPreset{*id, std::move(*background), *name};
}

bool hasMissingCustomWallpaper(const AnnotationBackgroundSettings &settings) {
  const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&settings.style.fill);
  return wallpaper && !QFileInfo::exists(wallpaper->url.toLocalFile());
}

AnnotationBackgroundSettings presetComparable(const AnnotationBackgroundSettings &settings) {
  AnnotationBackgroundSettings comparable = settings;
  const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&settings.style.fill);
  comparable.customWallpaper = wallpaper ? std::optional(*wallpaper) : std::nullopt;
  if (!comparable.progressiveBlur.isEnabled) comparable.progressiveBlur = AnnotationProgressiveBlurSettings();
  if (!comparable.border.isEnabled) comparable.border = AnnotationScreenshotBorderSettings();
  return comparable;
}

// MARK: store

AnnotationBackgroundPresetStore::AnnotationBackgroundPresetStore(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults) {
  load();
}

void AnnotationBackgroundPresetStore::load() {
  using Source = PresetLoadSource;
  LoadedPresetLibrary loaded = loadPresetLibrary(m_defaults);
  m_unreadableLibraryData = loaded.unreadableData;
  m_libraryIsNewer = loaded.source == Source::newer;
  const QList<AnnotationBackgroundPreset> repaired = sanitizedPresets(loaded.presets);
  m_presets = loaded.source == Source::empty ? starterPresets() : repaired;
  const bool activeFound = loaded.activeID && std::any_of(repaired.begin(), repaired.end(), [&](const auto &preset) {
                             return preset.id == *loaded.activeID;
                           });
  m_activePresetID = activeFound ? loaded.activeID : std::nullopt;

  switch (loaded.source) {
    case Source::empty:
      persist();
      break;
    case Source::legacy:
      persist();
      m_defaults.remove(presetLibraryKey(kLegacyPresetsKey));
      m_defaults.remove(presetLibraryKey(kLegacyActiveKey));
      break;
    case Source::current:
      if (repaired != loaded.presets || m_activePresetID != loaded.activeID) persist();
      break;
    case Source::unreadable:
      break;
    case Source::newer:
      logWarning(lcAnnotation, QStringLiteral("The saved styles were written by a newer version; they are "
                                              "read-only here."));
      break;
  }
}

QString AnnotationBackgroundPresetStore::freeRecoveryKey() const {
  const QString base = presetLibraryKey(kRecoveryKey);
  if (!m_defaults.contains(base)) return base;
  for (int n = 2;; ++n) {
    const QString key = base + QLatin1Char('-') + QString::number(n);
    if (!m_defaults.contains(key)) return key;
  }
}

void AnnotationBackgroundPresetStore::persist() {
  if (m_libraryIsNewer) return;
  QJsonArray entries;
  for (const AnnotationBackgroundPreset &preset : m_presets) entries.append(preset.toJson());
  QJsonObject library{{presetLibraryKey("version"), 1}, {presetLibraryKey("presets"), entries}};
  if (m_activePresetID) library.insert(presetLibraryKey("activePresetID"), JsonCoding::uuidString(*m_activePresetID));
  const Result<QByteArray> encoded = JsonCoding::encode(library);
  if (!encoded) return;
  if (m_unreadableLibraryData) {
    if (!m_defaults.setData(freeRecoveryKey(), *m_unreadableLibraryData)) return;
    m_unreadableLibraryData.reset();
  }
  m_defaults.setData(presetLibraryKey(kLibraryKey), *encoded);
}

void AnnotationBackgroundPresetStore::setPresets(QList<AnnotationBackgroundPreset> presets) {
  if (presets == m_presets) return;
  m_presets = std::move(presets);
  Q_EMIT presetsChanged();
}

void AnnotationBackgroundPresetStore::setActiveID(std::optional<QUuid> id) {
  if (id == m_activePresetID) return;
  m_activePresetID = id;
  Q_EMIT activePresetIDChanged();
}

std::optional<AnnotationBackgroundPreset> AnnotationBackgroundPresetStore::activePreset() const {
  if (!m_activePresetID) return std::nullopt;
  for (const AnnotationBackgroundPreset &preset : m_presets)
    if (preset.id == *m_activePresetID && preset.isUsable()) return preset;
  return std::nullopt;
}

std::optional<AnnotationBackgroundPreset> AnnotationBackgroundPresetStore::preset(const std::optional<QUuid> &id) const {
  if (!id) return std::nullopt;
  for (const AnnotationBackgroundPreset &preset : m_presets)
    if (preset.id == *id) return preset;
  return std::nullopt;
}

std::optional<AnnotationBackgroundPreset> AnnotationBackgroundPresetStore::preset(const QString &name) const {
  const QString normalized = normalizedName(name);
  if (normalized.isEmpty()) return std::nullopt;
  for (const AnnotationBackgroundPreset &preset : m_presets)
    if (isSameName(preset.name, normalized)) return preset;
  return std::nullopt;
}

QString AnnotationBackgroundPresetStore::readOnlyNotice() {
  return presetLibraryText("These styles were saved by a newer version of Glimmora. You can apply them here, but "
                           "saving, importing, deleting or choosing a style for new screenshots needs that version.");
}

std::optional<AnnotationBackgroundPreset> AnnotationBackgroundPresetStore::savePreset(
    const QString &name, const AnnotationBackgroundSettings &settings) {
  if (!isWritable()) return std::nullopt;
  const QString normalized = normalizedName(name);
  if (normalized.isEmpty() || preset(normalized) || hasMissingCustomWallpaper(settings)) return std::nullopt;
  const AnnotationBackgroundPreset saved{QUuid::createUuid(), settings, normalized};
  setPresets(m_presets + QList{saved});
  persist();
  return saved;
}

std::optional<AnnotationBackgroundPreset> AnnotationBackgroundPresetStore::deletePreset(const QUuid &id) {
  if (!isWritable()) return std::nullopt;
  const auto found = std::find_if(m_presets.cbegin(), m_presets.cend(), [&](const auto &preset) { return preset.id == id; });
  if (found == m_presets.cend()) return std::nullopt;
  const AnnotationBackgroundPreset removed = *found;
  QList<AnnotationBackgroundPreset> remaining = m_presets;
  remaining.removeAt(std::distance(m_presets.cbegin(), found));
  setPresets(std::move(remaining));
  if (m_activePresetID == id) setActiveID(std::nullopt);
  persist();
  return removed;
}

void AnnotationBackgroundPresetStore::setActivePreset(const std::optional<QUuid> &id) {
  if (!isWritable()) return;
  if (id) {
    const auto target = preset(id);
    if (!target || !target->isUsable()) return;
  }
  setActiveID(id);
  persist();
}

Result<AnnotationBackgroundPresetTransferFile> AnnotationBackgroundPresetStore::transferFile(const QUuid &id) const {
  const auto found = preset(std::optional(id));
  if (!found) return presetTransferFailure(AnnotationBackgroundPresetTransferError::presetNotFound);
  return AnnotationBackgroundPresetTransferFile::from(*found);
}

Result<AnnotationBackgroundPresetImportResult> AnnotationBackgroundPresetStore::importTransferFile(
    const AnnotationBackgroundPresetTransferFile &file) {
  if (!isWritable()) return Failure(readOnlyNotice());
  const auto entries = file.validatedPresets();
  if (!entries) return entries.error();
  AnnotationBackgroundPresetImportResult result;
  QStringList taken;
  for (const AnnotationBackgroundPreset &preset : m_presets) taken.append(preset.name);
  for (const AnnotationBackgroundPresetTransferFile::Preset &entry : entries.value()) {
    QString name = normalizedName(entry.name);
    if (name.isEmpty()) name = untitledPresetName();
    name = uniqueName(name, taken);
    taken.append(name);
    result.presets.append(
        {QUuid::createUuid(), entry.settings.annotationSettings(), name});
    if (entry.omittedWallpaper) ++result.omittedWallpaperCount;
  }
  setPresets(m_presets + result.presets);
  persist();
  return result;
}

QString AnnotationBackgroundPresetStore::normalizedName(const QString &name) {
  QStringList pieces;
  QString piece;
  for (const QChar character : name) {
    if (character.isSpace()) {
      if (!piece.isEmpty()) pieces.append(std::exchange(piece, QString()));
    } else {
      piece.append(character);
    }
  }
  if (!piece.isEmpty()) pieces.append(piece);
  return firstCharacters(pieces.join(QLatin1Char(' ')), kMaximumNameLength);
}

bool AnnotationBackgroundPresetStore::isSameName(const QString &a, const QString &b) {
  static LocaleNameComparison comparison(QLocale().name());
  return comparison.same(a, b);
}

QString AnnotationBackgroundPresetStore::uniqueName(const QString &base, const QStringList &taken) {
  auto isTaken = [&](const QString &candidate) {
    return std::any_of(taken.begin(), taken.end(), [&](const QString &name) { return isSameName(name, candidate); });
  };
  if (!isTaken(base)) return base;
  for (int n = 2;; ++n) {
    const QString suffix = QLatin1Char(' ') + QString::number(n);
    const QString candidate =
        firstCharacters(base, std::max<qsizetype>(1, kMaximumNameLength - suffix.size())) + suffix;
    if (!isTaken(candidate)) return candidate;
  }
}

QList<AnnotationBackgroundPreset> AnnotationBackgroundPresetStore::starterPresets() {
  struct StarterStyle {
    const char *name;
    const char *gradientID;
    double padding;
    double cornerRadius;
    double shadow;
  };
  static constexpr StarterStyle kStarterStyles[] = {{QT_TRANSLATE_NOOP("AnnotationBackgroundPresetStore", "Ink"), "tinta", 0.08, 0.015, 0.6},
                                                    {QT_TRANSLATE_NOOP("AnnotationBackgroundPresetStore", "Paper"), "papel", 0.07, 0.012, 0.4},
                                                    {QT_TRANSLATE_NOOP("AnnotationBackgroundPresetStore", "Green"), "verde", 0.09, 0.018, 0.5},
                                                    {QT_TRANSLATE_NOOP("AnnotationBackgroundPresetStore", "Plain"), nullptr, 0.04, 0.008, 0.2}};
  QList<AnnotationBackgroundPreset> presets;
  for (const StarterStyle &starter : kStarterStyles) {
    AnnotationBackgroundSettings settings;
    settings.padding = starter.padding;
    settings.cornerRadius = starter.cornerRadius;
    settings.shadow = starter.shadow;
    if (!starter.gradientID) {
      settings.style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::mist());
    } else {
      const auto &gradients = AnnotationBackgroundGradient::presets();
      const auto found = std::find_if(gradients.begin(), gradients.end(), [&](const auto &gradient) {
        return gradient.id == QLatin1String(starter.gradientID);
      });
      settings.style = found == gradients.end() ? AnnotationBackgroundStyle::none()
                                                : AnnotationBackgroundStyle::gradient(*found);
    }
    presets.append({QUuid::createUuid(), settings, presetLibraryText(starter.name)});
  }
  return presets;
}
