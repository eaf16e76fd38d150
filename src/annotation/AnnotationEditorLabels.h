#pragma once

#include "desktop/GlimmoraPreferences.h"
#include "Engine/AnnotationTool.h"
#include "annotation/CropRectEditor.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct ScreenshotHistoryItem;

// The words the annotation window shows about its tools and its capture,
// worked out from plain values so the window only places them.
namespace AnnotationEditorLabels {

// The one-letter key that selects a tool on the canvas; none for the solid
// rectangle, freehand and highlight.
[[nodiscard]] std::optional<QString> shortcutKey(Engine::AnnotationTool tool);
// The tools of the dock in their five groups, every tool exactly once.
[[nodiscard]] const QList<QList<Engine::AnnotationTool>> &toolDockGroups();
// The dock button's tooltip: "Rectangle (R)", or the title alone without a key
// (the highlight explains itself instead).
[[nodiscard]] QString toolDockHelp(Engine::AnnotationTool tool);
[[nodiscard]] QString toolAccessibilityHint(Engine::AnnotationTool tool);
// The help sentence under the style controls for some tools.
[[nodiscard]] std::optional<QString> toolNote(std::optional<Engine::AnnotationTool> tool, int nextNumberedValue);

// The header's first line: the history item's display name, "Screenshot" for
// a file with none, "Glimmora Annotate" without a file.
[[nodiscard]] QString headerTitle(const std::optional<QUrl> &url, const QList<ScreenshotHistoryItem> &items,
                                  const QString &historyDirectory);
// The file name, after "Edited · " while there are unsaved changes; empty without a file.
[[nodiscard]] QString headerSubtitle(const std::optional<QUrl> &url, bool hasUnsavedChanges);

// The name a copy is proposed under: the capture's name with the extension of `format`.
[[nodiscard]] QString copyFileName(const QUrl &source, ScreenshotExportFormat format);
// A copy may not replace the capture or its base image, nor go into the
// history folder, whose files the history owns.
[[nodiscard]] bool isRefusedCopyDestination(const QUrl &destination, const QUrl &source,
                                            const std::optional<QUrl> &baseImage, const QString &historyDirectory);

[[nodiscard]] QString cropAspectTitle(CropAspectRatio aspect);

}  // namespace AnnotationEditorLabels
