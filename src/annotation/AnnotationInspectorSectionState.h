#pragma once

#include "platform/EnumNames.h"

#include <QSet>

class UserDefaults;

// The inspector sections that fold away.
enum class AnnotationInspectorAdvancedSection { camera };

template <>
struct EnumNames<AnnotationInspectorAdvancedSection> {
  static constexpr std::array<const char *, 1> names{"camera"};
};

// Which folding sections are open, remembered across windows and launches
// under "annotationInspector.expandedAdvancedSections" as an array of names.
namespace AnnotationInspectorSectionState {

inline constexpr auto kKey = "annotationInspector.expandedAdvancedSections";

// Anything but an array of strings counts as nothing open; unknown names are dropped.
[[nodiscard]] QSet<AnnotationInspectorAdvancedSection> loadExpandedSections(const UserDefaults &defaults);
// An empty set stores an empty array; the key stays.
void saveExpandedSections(UserDefaults &defaults, const QSet<AnnotationInspectorAdvancedSection> &sections);

}  // namespace AnnotationInspectorSectionState
