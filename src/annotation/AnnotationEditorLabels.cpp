#include "AnnotationEditorLabels.h"

#include "capture/ScreenshotHistoryItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AnnotationEditorLabels {
namespace {
using Engine::AnnotationTool;

QString trLabel(const char *text) { return QCoreApplication::translate("AnnotationEditor", text); }

QString standardizedPath(const QUrl &url) {
  const QString path = QDir::cleanPath(url.toLocalFile());
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

const char *const kHighlightExplanation = "Draw an area to keep visible; everything outside is dimmed";
}  // namespace

std::optional<QString> shortcutKey(AnnotationTool tool) {
  switch (tool) {
  case AnnotationTool::select: return QStringLiteral("H");
  case AnnotationTool::rectangle: return QStringLiteral("R");
  case AnnotationTool::ellipse: return QStringLiteral("O");
  case AnnotationTool::line: return QStringLiteral("L");
  case AnnotationTool::arrow: return QStringLiteral("A");
  case AnnotationTool::numberedCircle: return QStringLiteral("1");
  case AnnotationTool::text: return QStringLiteral("T");
  case AnnotationTool::pixelate: return QStringLiteral("P");
  case AnnotationTool::blur: return QStringLiteral("B");
  case AnnotationTool::filledRectangle:
  case AnnotationTool::freehand:
  case AnnotationTool::highlight: return std::nullopt;
  }
  return std::nullopt;
}

const QList<QList<AnnotationTool>> &toolDockGroups() {
  static const QList<QList<AnnotationTool>> groups{
      {AnnotationTool::select},
      {AnnotationTool::rectangle, AnnotationTool::filledRectangle, AnnotationTool::ellipse, AnnotationTool::highlight},
      {AnnotationTool::arrow, AnnotationTool::line, AnnotationTool::freehand},
      {AnnotationTool::text, AnnotationTool::numberedCircle},
      {AnnotationTool::pixelate, AnnotationTool::blur},
  };
  return groups;
}

QString toolDockHelp(AnnotationTool tool) {
  if (const auto key = shortcutKey(tool)) return Engine::toolTitle(tool) + QStringLiteral(" (") + *key + u')';
  return toolAccessibilityHint(tool);
}

QString toolAccessibilityHint(AnnotationTool tool) {
  return tool == AnnotationTool::highlight ? trLabel(kHighlightExplanation) : Engine::toolTitle(tool);
}

std::optional<QString> toolNote(std::optional<AnnotationTool> tool, int nextNumberedValue) {
  if (!tool) return std::nullopt;
  switch (*tool) {
  case AnnotationTool::pixelate:
  case AnnotationTool::blur:
    return trLabel("Drag over what you want to hide, or use the wand and I will find the sensitive text.");
  case AnnotationTool::numberedCircle:
    return trLabel("The next click places %1.").arg(nextNumberedValue);
  case AnnotationTool::filledRectangle:
    return trLabel("Covers an area with solid color. Good for hiding what must not show.");
  default: return std::nullopt;
  }
}

QString headerTitle(const std::optional<QUrl> &url, const QList<ScreenshotHistoryItem> &items,
                    const QString &historyDirectory) {
  if (!url) return trLabel("Glimmora Annotate");
  const QString wanted = standardizedPath(*url);
  for (const ScreenshotHistoryItem &item : items) {
    if (standardizedPath(item.historyFileURL(historyDirectory)) != wanted) continue;
    if (item.displayName && !item.displayName->trimmed().isEmpty()) return item.shownName();
    break;
  }
  return trLabel("Screenshot");
}

QString headerSubtitle(const std::optional<QUrl> &url, bool hasUnsavedChanges) {
  if (!url) return {};
  const QString name = QFileInfo(url->toLocalFile()).fileName();
  return hasUnsavedChanges ? trLabel("Edited · %1").arg(name) : name;
}

QString copyFileName(const QUrl &source, ScreenshotExportFormat format) {
  const QFileInfo info(source.toLocalFile());
  const QString base = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
  return base + u'.' + fileExtension(format);
}

bool isRefusedCopyDestination(const QUrl &destination, const QUrl &source, const std::optional<QUrl> &baseImage,
                              const QString &historyDirectory) {
  const QString target = standardizedPath(destination);
  if (target == standardizedPath(source)) return true;
  if (baseImage && target == standardizedPath(*baseImage)) return true;
  if (historyDirectory.isEmpty()) return false;
  QString folder = QFileInfo(QDir::cleanPath(historyDirectory)).canonicalFilePath();
  if (folder.isEmpty()) folder = QDir::cleanPath(historyDirectory);
  const QString targetFolder = standardizedPath(QUrl::fromLocalFile(QFileInfo(target).absolutePath()));
  return targetFolder == folder || targetFolder.startsWith(folder + u'/');
}

QString cropAspectTitle(CropAspectRatio aspect) {
  switch (aspect) {
  case CropAspectRatio::freeform: return trLabel("Freeform");
  case CropAspectRatio::original: return trLabel("Original");
  case CropAspectRatio::square: return QStringLiteral("1:1");
  case CropAspectRatio::sixteenNine: return QStringLiteral("16:9");
  case CropAspectRatio::nineSixteen: return QStringLiteral("9:16");
  case CropAspectRatio::fourThree: return QStringLiteral("4:3");
  case CropAspectRatio::threeTwo: return QStringLiteral("3:2");
  }
  return {};
}

}  // namespace AnnotationEditorLabels
