#include "RecordingStudioStylePresetStore.h"

#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "platform/UserDefaults.h"
#include "studio/lanes/StudioLanesLog.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <set>

namespace {

QString presetKey(const char *name) { return QString::fromLatin1(name); }

QString comparableName(const QString &name) {
  const QString decomposed = name.normalized(QString::NormalizationForm_KD);
  QString result;
  result.reserve(decomposed.size());
  for (const QChar c : decomposed)
    if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
        c.category() != QChar::Mark_Enclosing)
      result.append(c);
  return result.toCaseFolded();
}

struct PresetLibrary {
  std::vector<RecordingStudioStylePreset> presets;
  std::optional<QUuid> activePresetID;
};

std::optional<PresetLibrary> readPresetLibrary(const QJsonObject &object, JsonReader &reader) {
  const auto version = reader.integer(object, presetKey("version"), {});
  if (!version) return std::nullopt;
  if (*version != 1) {
    reader.fail(JsonDecodeError::dataCorrupted, presetKey("version"),
                QStringLiteral("Unknown version %1.").arg(*version));
    return std::nullopt;
  }
  const auto array = reader.array(object, presetKey("presets"), {});
  if (!array) return std::nullopt;
  PresetLibrary library;
  for (qsizetype i = 0; i < array->size(); ++i) {
    auto preset = RecordingStudioStylePreset::fromJson(array->at(i), reader, JsonReader::element("presets", i));
    if (!preset) return std::nullopt;
    library.presets.push_back(std::move(*preset));
  }
  if (!JsonReader::isAbsent(object, presetKey("activePresetID"))) {
    const auto id = JsonCoding::uuid(object.value(presetKey("activePresetID")));
    if (!id) {
      reader.fail(JsonDecodeError::dataCorrupted, presetKey("activePresetID"),
                  QStringLiteral("Attempted to decode UUID from invalid UUID string."));
      return std::nullopt;
    }
    library.activePresetID = *id;
  }
  return library;
}

Result<PresetLibrary> decodePresetLibrary(const QByteArray &data) {
  QJsonParseError parseError;
  const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
  if (parseError.error != QJsonParseError::NoError)
    return Failure(JsonDecodeError::dataCorrupted, parseError.errorString());
  if (!json.isObject())
    return Failure(JsonDecodeError::typeMismatch, QStringLiteral("Expected an object."));
  JsonReader reader;
  return reader.result(readPresetLibrary(json.object(), reader));
}

std::vector<RecordingStudioStylePreset> sanitizedPresets(const std::vector<RecordingStudioStylePreset> &loaded) {
  std::vector<RecordingStudioStylePreset> result;
  std::set<QUuid> ids;
  QStringList taken;
  auto isTaken = [&](const QString &name) {
    return std::any_of(taken.begin(), taken.end(),
                       [&](const QString &t) { return RecordingStudioStylePresetStore::sameName(t, name); });
  };
  for (const RecordingStudioStylePreset &preset : loaded) {
    RecordingStudioStylePreset kept = preset;
    if (ids.contains(kept.id)) kept.id = QUuid::createUuid();
    ids.insert(kept.id);
    QString name = RecordingStudioStylePresetStore::normalizedName(preset.name);
    if (name.isEmpty()) name = QObject::tr("Untitled Preset");
    if (isTaken(name)) {
      for (int number = 2;; ++number) {
        const QString suffix = QStringLiteral(" %1").arg(number);
        const qsizetype keep = std::max<qsizetype>(1, RecordingStudioStylePresetStore::kLongestName - suffix.size());
        const QString candidate = name.left(keep) + suffix;
        if (!isTaken(candidate)) {
          name = candidate;
          break;
        }
      }
    }
    taken.append(name);
    kept.name = name;
    result.push_back(std::move(kept));
  }
  return result;
}

}  // namespace

QJsonObject RecordingStudioStylePreset::toJson() const {
  return {{presetKey("id"), JsonCoding::uuidString(id)}, {presetKey("name"), name}, {presetKey("style"), style.toJson()}};
}

std::optional<RecordingStudioStylePreset> RecordingStudioStylePreset::fromJson(const QJsonValue &value,
                                                                               JsonReader &reader,
                                                                               const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  const auto idText = reader.required(*object, presetKey("id"), path);
  if (!idText) return std::nullopt;
  const auto id = JsonCoding::uuid(*idText);
  if (!id) {
    reader.fail(JsonDecodeError::dataCorrupted, JsonReader::member(path, presetKey("id")),
                QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return std::nullopt;
  }
  const auto name = reader.string(*object, presetKey("name"), path);
  if (!name) return std::nullopt;
  const auto styleValue = reader.required(*object, presetKey("style"), path);
  if (!styleValue) return std::nullopt;
  const auto style = RecordingStudioStyle::fromJson(*styleValue, reader, JsonReader::member(path, "style"));
  if (!style) return std::nullopt;
  return RecordingStudioStylePreset{*id, *name, *style};
}

RecordingStudioStylePresetStore::RecordingStudioStylePresetStore(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults) {
  const auto data = m_defaults.data(presetKey(kLibraryKey));
  std::optional<PresetLibrary> loaded;
  if (data) {
    auto decoded = decodePresetLibrary(*data);
    if (decoded) {
      loaded = std::move(decoded).value();
    } else {
      m_keepsUnreadableData = true;
      logWarning(lcStudioLanes, QStringLiteral("The saved Studio styles could not be read (%1); they are kept until replaced")
                                    .arg(decoded.errorMessage()));
    }
  }
  const std::vector<RecordingStudioStylePreset> loadedList = loaded ? loaded->presets : std::vector<RecordingStudioStylePreset>{};
  const std::optional<QUuid> loadedActive = loaded ? loaded->activePresetID : std::nullopt;
  const auto sanitized = sanitizedPresets(loadedList);
  m_presets = data ? sanitized : starterPresets();
  if (loadedActive && std::any_of(m_presets.begin(), m_presets.end(),
                                  [&](const auto &p) { return p.id == *loadedActive; }))
    m_activePresetID = loadedActive;
  if (!data || sanitized != loadedList || m_activePresetID != loadedActive) {
    // Unreadable data shows as an empty list and stays stored until the user changes something.
    if (!m_keepsUnreadableData) write();
  }
}

std::optional<RecordingStudioStylePreset> RecordingStudioStylePresetStore::activePreset() const {
  if (!m_activePresetID) return std::nullopt;
  for (const auto &preset : m_presets)
    if (preset.id == *m_activePresetID)
      return preset.style.hasMissingCustomWallpaper() ? std::nullopt : std::optional(preset);
  return std::nullopt;
}

std::optional<RecordingStudioStylePreset> RecordingStudioStylePresetStore::savePreset(const QString &name,
                                                                                      const RecordingStudioStyle &style) {
  const QString normalized = normalizedName(name);
  if (normalized.isEmpty()) return std::nullopt;
  if (std::any_of(m_presets.begin(), m_presets.end(), [&](const auto &p) { return sameName(p.name, normalized); }))
    return std::nullopt;
  if (style.hasMissingCustomWallpaper()) return std::nullopt;
  RecordingStudioStylePreset preset{QUuid::createUuid(), normalized, style};
  auto presets = m_presets;
  presets.push_back(preset);
  setPresets(std::move(presets));
  write();
  return preset;
}

std::optional<RecordingStudioStylePreset> RecordingStudioStylePresetStore::deletePreset(const QUuid &id) {
  const auto it = std::find_if(m_presets.begin(), m_presets.end(), [&](const auto &p) { return p.id == id; });
  if (it == m_presets.end()) return std::nullopt;
  const RecordingStudioStylePreset removed = *it;
  auto presets = m_presets;
  presets.erase(presets.begin() + (it - m_presets.begin()));
  setPresets(std::move(presets));
  if (m_activePresetID == id) setActiveID(std::nullopt);
  write();
  return removed;
}

void RecordingStudioStylePresetStore::setActivePreset(const std::optional<QUuid> &id) {
  if (id) {
    const auto it = std::find_if(m_presets.begin(), m_presets.end(), [&](const auto &p) { return p.id == *id; });
    if (it == m_presets.end() || it->style.hasMissingCustomWallpaper()) return;
  }
  setActiveID(id);
  write();
}

QString RecordingStudioStylePresetStore::normalizedName(const QString &name) {
  // Runs of white space become one space, none at either end.
  return name.simplified().left(kLongestName);
}

bool RecordingStudioStylePresetStore::sameName(const QString &a, const QString &b) {
  return comparableName(a) == comparableName(b);
}

std::vector<RecordingStudioStylePreset> RecordingStudioStylePresetStore::starterPresets() {
  struct Starter {
    const char *name;
    const char *gradient;
    double padding, cornerRadius, shadow;
  };
  static constexpr Starter starters[] = {{QT_TR_NOOP("Ink"), "tinta", 0.06, 0.02, 0.45},
                                         {QT_TR_NOOP("Paper"), "papel", 0.08, 0.026, 0.3},
                                         {QT_TR_NOOP("Aurora"), "mata", 0.05, 0.017, 0.6},
                                         {QT_TR_NOOP("Sky"), "ceu", 0.09, 0.033, 0.4}};
  std::vector<RecordingStudioStylePreset> presets;
  for (const Starter &starter : starters) {
    RecordingStudioStyle style;
    for (const auto &gradient : AnnotationBackgroundGradient::presets())
      if (gradient.id == QLatin1String(starter.gradient)) style.background = AnnotationBackgroundStyle::gradient(gradient);
    style.padding = starter.padding;
    style.cornerRadius = starter.cornerRadius;
    style.shadow = starter.shadow;
    presets.push_back({QUuid::createUuid(), tr(starter.name), style});
  }
  return presets;
}

void RecordingStudioStylePresetStore::setPresets(std::vector<RecordingStudioStylePreset> presets) {
  if (presets == m_presets) return;
  m_presets = std::move(presets);
  Q_EMIT presetsChanged();
}

void RecordingStudioStylePresetStore::setActiveID(const std::optional<QUuid> &id) {
  if (id == m_activePresetID) return;
  m_activePresetID = id;
  Q_EMIT activePresetIDChanged();
}

void RecordingStudioStylePresetStore::write() {
  if (m_keepsUnreadableData) {
    // What could not be read is kept under a key of its own before it is replaced.
    if (const auto unreadable = m_defaults.data(presetKey(kLibraryKey)))
      m_defaults.setData(presetKey(kRecoveryKey), *unreadable);
    m_keepsUnreadableData = false;
  }
  QJsonArray presets;
  for (const auto &preset : m_presets) presets.append(preset.toJson());
  QJsonObject library{{presetKey("version"), 1}, {presetKey("presets"), presets}};
  if (m_activePresetID) library.insert(presetKey("activePresetID"), JsonCoding::uuidString(*m_activePresetID));
  const auto bytes = JsonCoding::encode(library);
  if (!bytes) {
    logWarning(lcStudioLanes, QStringLiteral("The Studio styles could not be encoded: %1").arg(bytes.errorMessage()));
    return;
  }
  m_defaults.setData(presetKey(kLibraryKey), *bytes);
}
