#pragma once

#include "capture/CaptureSource.h"
#include "library/CaptureAnalysis.h"

#include <QStringList>

#include <functional>
#include <optional>

// The fixed rules that sort a capture into a category without a language model.
// Stateless; callable from any thread.
namespace CaptureCategoryRules {

// The category of an installed application as its desktop entry declares it
// (the entry named after the bundle identifier, the Linux stand-in for the
// bundle's information dictionary); nothing when there is no such entry.
using AppCategoryLookup = std::function<std::optional<CaptureCategory>(const QString &lowerBundleIdentifier)>;

// Reads "<id>.desktop" from the applications folders and maps its Categories.
[[nodiscard]] std::optional<CaptureCategory> desktopEntryCategory(const QString &lowerBundleIdentifier);

// The desktop entry's category list mapped to a library category.
[[nodiscard]] std::optional<CaptureCategory> categoryOfDesktopCategories(const QStringList &categories);

[[nodiscard]] CaptureCategory category(const std::optional<CaptureSource> &source, const QString &text, bool isVideo,
                                       const AppCategoryLookup &installedAppCategory = desktopEntryCategory);

// Case, diacritic and width distinctions removed, with no locale.
[[nodiscard]] QString folded(const QString &text);

}  // namespace CaptureCategoryRules
