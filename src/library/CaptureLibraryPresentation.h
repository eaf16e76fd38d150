#pragma once

#include "capture/CaptureHotkeyAction.h"
#include "library/CaptureAnalysis.h"
#include "library/CaptureLibraryItem.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "library/CaptureLibraryModel.h"

// The texts and small rules of the library window that depend only on
// values: what a view shows is decided here, so that it can be checked
// without a window. Pure; any thread.
namespace CaptureLibraryPresentation {

// The English title of an action ("Rename…" and "Export…" with U+2026).
[[nodiscard]] QString actionTitle(CaptureLibraryAction action);
[[nodiscard]] std::optional<CaptureLibraryAction> actionFromTitle(const QString &title);

// "1 capture" / "N captures", then " · 1 selected" / " · N selected" when something is selected.
[[nodiscard]] QString selectionSummary(int visibleCount, int selectedCount);
// "Reading text in …" while reading, else "Sorting …"; empty when the index is idle.
[[nodiscard]] QString indexProgressText(int readingCount, int sortingCount);

// The widths of the list's five columns (Name, Kind, App, Created, Size) for a row `width` wide.
[[nodiscard]] std::array<qreal, 5> listColumnWidths(qreal width);
// Where an image of the item's pixel size shows, fitted and centred, in `size`.
[[nodiscard]] QRectF fittedImageRect(const CaptureLibraryItem &item, const QSizeF &size);
// The box drawn over one search match `unit` (0 to 1 of the image) inside the fitted image `fitted`.
[[nodiscard]] QRectF matchBox(const QRectF &unit, const QRectF &fitted);

// The scopes the sidebar's arrow keys walk, in sidebar order.
[[nodiscard]] std::vector<CaptureLibraryScope> sidebarScopes(bool analyzeCaptures, bool categoriesExpanded,
                                                             bool appsExpanded,
                                                             const std::vector<CaptureLibraryCategoryFacet> &categories,
                                                             const std::vector<CaptureLibraryAppFacet> &apps);
// The scope `offset` places from `current` (all when none), clamped to the list.
[[nodiscard]] CaptureLibraryScope movedScope(const std::vector<CaptureLibraryScope> &scopes,
                                             const std::optional<CaptureLibraryScope> &current, int offset);
// The sidebar's title for a scope ("Everything" when none; "App" for an application that is gone).
[[nodiscard]] QString scopeTitle(const std::optional<CaptureLibraryScope> &scope,
                                 const std::vector<CaptureLibraryAppFacet> &apps);

// What the browser shows when no item is visible.
struct EmptyState {
  struct Pill {
    QString title;
    std::optional<CaptureHotkeyAction> hotkey;  // its shortcut is shown after the title
    bool isPrimary = false;
    bool operator==(const Pill &) const = default;
  };
  QString pose;
  QString title;
  QString message;
  std::vector<Pill> pills;
};
[[nodiscard]] EmptyState emptyState(const QString &searchText, const std::optional<CaptureLibraryScope> &scope,
                                    const QString &scopeTitle);

// The sort offer's explanation for `count` unsorted captures.
[[nodiscard]] QString sortOfferMessage(int count);

// The inspector's title block: the item's own name, else the analysis's
// title; the other of the two, when different, as the secondary line.
struct TitleBlock {
  QString title;
  std::optional<QString> secondary;
  bool describedByAnalysis = false;
};
[[nodiscard]] TitleBlock titleBlock(const CaptureLibraryItem &item, const std::optional<CaptureAnalysis> &analysis);

// A captured text is long (collapsed to 12 lines) beyond 600 characters or at 13 non-empty lines.
[[nodiscard]] bool isLongText(const QString &text);
// Readable paragraphs of an analysis (the transcript when there are none),
// those that hold a token first, each group in reading order.
[[nodiscard]] QStringList orderedParagraphs(const CaptureAnalysis &analysis, const QStringList &tokens);
// Ranges (start, length) of every occurrence of the tokens, ignoring case and accents.
[[nodiscard]] std::vector<std::pair<qsizetype, qsizetype>> highlightRanges(const QString &text,
                                                                           const QStringList &tokens);
// The key of the similar-captures load: "<id>|<has print>|<library size>", empty unless one item is selected.
[[nodiscard]] QString similarityKey(const std::vector<CaptureLibraryItem> &selected,
                                    const std::optional<CaptureAnalysis> &analysis, int libraryCount);

}  // namespace CaptureLibraryPresentation
