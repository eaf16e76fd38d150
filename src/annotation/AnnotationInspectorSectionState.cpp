#include "AnnotationInspectorSectionState.h"

#include "platform/UserDefaults.h"

#include <QJsonArray>

namespace AnnotationInspectorSectionState {

QSet<AnnotationInspectorAdvancedSection> loadExpandedSections(const UserDefaults &defaults) {
  QSet<AnnotationInspectorAdvancedSection> sections;
  const auto stored = defaults.object(QLatin1String(kKey));
  if (!stored || !stored->isArray()) return sections;
  const QJsonArray names = stored->toArray();
  for (const QJsonValue &name : names)
    if (!name.isString()) return {};
  for (const QJsonValue &name : names)
    if (const auto section = enumFromName<AnnotationInspectorAdvancedSection>(name.toString())) sections.insert(*section);
  return sections;
}

void saveExpandedSections(UserDefaults &defaults, const QSet<AnnotationInspectorAdvancedSection> &sections) {
  QJsonArray names;
  for (const AnnotationInspectorAdvancedSection section : sections) names.append(enumName(section));
  defaults.set(QLatin1String(kKey), names);
}

}  // namespace AnnotationInspectorSectionState
