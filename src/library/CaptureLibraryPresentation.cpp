#include "CaptureLibraryPresentation.h"

#include "library/CaptureCategoryRules.h"
#include "library/CaptureLibrarySearch.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace CaptureLibraryPresentation {

namespace {

QString presentationTr(const char *text) { return QCoreApplication::translate("CaptureLibraryView", text); }

constexpr std::array<qreal, 5> kListColumnWeights{2.6, 1.0, 1.3, 1.2, 0.7};

qsizetype presentationGraphemes(const QString &text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) ++count;
  return count;
}

// Folds one character at a time so that positions in the folded text map back to the original.
QString foldedKeepingLength(const QString &text, std::vector<qsizetype> &origins) {
  QString folded;
  origins.clear();
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype length = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size()) length = 2;
    const QString piece = CaptureCategoryRules::folded(text.mid(i, length));
    for (qsizetype k = 0; k < piece.size(); ++k) origins.push_back(i);
    folded += piece;
    i += length - 1;
  }
  origins.push_back(text.size());
  return folded;
}

}  // namespace

QString actionTitle(CaptureLibraryAction action) {
  switch (action) {
    case CaptureLibraryAction::open: return presentationTr("Open");
    case CaptureLibraryAction::preview: return presentationTr("Quick Look");
    case CaptureLibraryAction::edit: return presentationTr("Edit");
    case CaptureLibraryAction::rename: return presentationTr("Rename…");
    case CaptureLibraryAction::copy: return presentationTr("Copy");
    case CaptureLibraryAction::exportItems: return presentationTr("Export…");
    case CaptureLibraryAction::reveal: return presentationTr("Reveal in File Manager");
    case CaptureLibraryAction::trash: return presentationTr("Move to Trash");
  }
  return {};
}

std::optional<CaptureLibraryAction> actionFromTitle(const QString &title) {
  for (const auto action : {CaptureLibraryAction::open, CaptureLibraryAction::preview, CaptureLibraryAction::edit,
                            CaptureLibraryAction::rename, CaptureLibraryAction::copy, CaptureLibraryAction::exportItems,
                            CaptureLibraryAction::reveal, CaptureLibraryAction::trash}) {
    if (actionTitle(action) == title) return action;
  }
  return std::nullopt;
}

QString selectionSummary(int visibleCount, int selectedCount) {
  QString summary =
      visibleCount == 1 ? presentationTr("1 capture") : presentationTr("%1 captures").arg(QLocale().toString(visibleCount));
  if (selectedCount == 0) return summary;
  return summary + QLatin1Char(' ') +
         (selectedCount == 1 ? presentationTr("· 1 selected")
                             : presentationTr("· %1 selected").arg(QLocale().toString(selectedCount)));
}

QString indexProgressText(int readingCount, int sortingCount) {
  if (readingCount >= 1)
    return readingCount == 1 ? presentationTr("Reading text in 1 capture")
                             : presentationTr("Reading text in %1 captures").arg(QLocale().toString(readingCount));
  if (sortingCount >= 1)
    return sortingCount == 1 ? presentationTr("Sorting 1 capture")
                             : presentationTr("Sorting %1 captures").arg(QLocale().toString(sortingCount));
  return {};
}

std::array<qreal, 5> listColumnWidths(qreal width) {
  const qreal available = std::max<qreal>(0, width - 20);
  qreal total = 0;
  for (const qreal weight : kListColumnWeights) total += weight;
  std::array<qreal, 5> widths{};
  for (size_t k = 0; k < widths.size(); ++k) widths[k] = kListColumnWeights[k] * available / total;
  return widths;
}

QRectF fittedImageRect(const CaptureLibraryItem &item, const QSizeF &size) {
  const qreal width = size.width();
  const qreal height = size.height();
  if (item.pixelWidth <= 0 || item.pixelHeight <= 0 || width <= 0 || height <= 0) return QRectF(0, 0, width, height);
  const qreal aspect = qreal(item.pixelWidth) / item.pixelHeight;
  const qreal w = std::min(aspect * height, width);
  const qreal h = w / aspect;
  return QRectF((width - w) / 2, (height - h) / 2, w, h);
}

QRectF matchBox(const QRectF &unit, const QRectF &fitted) {
  const qreal width = std::max(unit.width() * fitted.width(), 6.0) + 4;
  const qreal height = std::max(unit.height() * fitted.height(), 4.0) + 4;
  const QPointF centre(fitted.left() + unit.center().x() * fitted.width(),
                       fitted.top() + unit.center().y() * fitted.height());
  return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

std::vector<CaptureLibraryScope> sidebarScopes(bool analyzeCaptures, bool categoriesExpanded, bool appsExpanded,
                                               const std::vector<CaptureLibraryCategoryFacet> &categories,
                                               const std::vector<CaptureLibraryAppFacet> &apps) {
  std::vector<CaptureLibraryScope> scopes;
  for (const auto filter : enumCases<CaptureLibraryFilter>()) scopes.push_back(CaptureLibraryScope::kind(filter));
  if (analyzeCaptures && categoriesExpanded) {
    for (const auto &facet : categories) scopes.push_back(CaptureLibraryScope::category(facet.category));
  }
  if (appsExpanded) {
    for (const auto &facet : apps) scopes.push_back(CaptureLibraryScope::app(facet.id));
  }
  return scopes;
}

CaptureLibraryScope movedScope(const std::vector<CaptureLibraryScope> &scopes,
                               const std::optional<CaptureLibraryScope> &current, int offset) {
  const CaptureLibraryScope all = CaptureLibraryScope::kind(CaptureLibraryFilter::all);
  if (scopes.empty()) return all;
  const CaptureLibraryScope from = current.value_or(all);
  const auto found = std::find(scopes.cbegin(), scopes.cend(), from);
  const int position = found == scopes.cend() ? 0 : int(found - scopes.cbegin());
  const int moved = std::clamp(position + offset, 0, int(scopes.size()) - 1);
  return scopes[size_t(moved)];
}

QString scopeTitle(const std::optional<CaptureLibraryScope> &scope, const std::vector<CaptureLibraryAppFacet> &apps) {
  if (!scope) return captureLibraryFilterTitle(CaptureLibraryFilter::all);
  if (const auto *kind = std::get_if<CaptureLibraryScope::Kind>(&scope->value)) return captureLibraryFilterTitle(kind->filter);
  if (const auto *category = std::get_if<CaptureLibraryScope::Category>(&scope->value))
    return captureCategoryTitle(category->category);
  const auto &key = std::get<CaptureLibraryScope::App>(scope->value).key;
  const auto facet = std::find_if(apps.cbegin(), apps.cend(), [&](const auto &app) { return app.id == key; });
  return facet == apps.cend() ? presentationTr("App") : facet->name;
}

EmptyState emptyState(const QString &searchText, const std::optional<CaptureLibraryScope> &scope,
                      const QString &scopeTitle) {
  if (!searchText.isEmpty()) {
    return {QStringLiteral("PoboComLupa"), presentationTr("I found nothing with “%1”.").arg(searchText),
            presentationTr("I looked in the names, the apps and the text of each capture."),
            {{presentationTr("Clear Search"), std::nullopt, false}}};
  }
  const auto *kind = scope ? std::get_if<CaptureLibraryScope::Kind>(&scope->value) : nullptr;
  if (scope && !kind) {
    return {QStringLiteral("PoboPensando"), presentationTr("Nothing here yet."),
            presentationTr("No captures are filed under %1 right now.").arg(scopeTitle), {}};
  }
  const CaptureLibraryFilter filter = kind ? kind->filter : CaptureLibraryFilter::all;
  EmptyState state{QStringLiteral("PoboAcenando"), {}, {}, {}};
  switch (filter) {
    case CaptureLibraryFilter::all:
      state.title = presentationTr("I haven't captured anything yet.");
      state.message = presentationTr("Everything I capture and record stays here, ready to annotate, edit and share.");
      break;
    case CaptureLibraryFilter::screenshots:
      state.title = presentationTr("I haven't captured the screen yet.");
      state.message = presentationTr("Screenshots stay here, ready to annotate and share.");
      break;
    case CaptureLibraryFilter::recordings:
      state.title = presentationTr("I haven't recorded anything yet.");
      state.message = presentationTr("Recordings stay here as editable projects, ready for the Studio.");
      break;
    case CaptureLibraryFilter::texts:
      state.title = presentationTr("I haven't read any text yet.");
      state.message = presentationTr(
          "The texts I read with Capture Text stay here, with the app and the page they came from, ready to copy again.");
      break;
  }
  if (filter == CaptureLibraryFilter::texts)
    state.pills.push_back({presentationTr("Capture Text"), CaptureHotkeyAction::textCapture, true});
  if (filter != CaptureLibraryFilter::recordings && filter != CaptureLibraryFilter::texts)
    state.pills.push_back({presentationTr("Capture Area"), CaptureHotkeyAction::area, true});
  if (filter != CaptureLibraryFilter::screenshots && filter != CaptureLibraryFilter::texts)
    state.pills.push_back(
        {presentationTr("Record Screen"), CaptureHotkeyAction::screenRecording, filter == CaptureLibraryFilter::recordings});
  return state;
}

QString sortOfferMessage(int count) {
  QString estimate;
  if (count == 1) {
    estimate = presentationTr("5 minutes");
  } else {
    const double steps = std::round(count * 1.3 / 60.0 / 5.0);
    const qint64 minutes = std::max<qint64>(5, qint64(steps) * 5);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    const auto minutesText = [](qint64 value) {
      return value == 1 ? presentationTr("1 minute") : presentationTr("%1 minutes").arg(value);
    };
    if (hours == 0) {
      estimate = minutesText(minutes);
    } else {
      estimate = hours == 1 ? presentationTr("1 hour") : presentationTr("%1 hours").arg(hours);
      if (rest > 0) estimate += QStringLiteral(", ") + minutesText(rest);
    }
  }
  const QString number = QLocale().toString(count);
  return count == 1 ? presentationTr("On-device sorting can sort %1 older capture into categories, with titles and "
                                     "keywords for search. About %2, on this computer. New captures are sorted as you "
                                     "take them.")
                          .arg(number, estimate)
                    : presentationTr("On-device sorting can sort %1 older captures into categories, with titles and "
                                     "keywords for search. About %2, on this computer. New captures are sorted as you "
                                     "take them.")
                          .arg(number, estimate);
}

TitleBlock titleBlock(const CaptureLibraryItem &item, const std::optional<CaptureAnalysis> &analysis) {
  const QString fileName = item.fileURL.fileName();
  const bool ownName = item.name != fileName && !item.name.startsWith(QLatin1String("Glimmora_"));
  const std::optional<QString> analysisTitle =
      analysis && analysis->title && !analysis->title->isEmpty() ? analysis->title : std::nullopt;
  TitleBlock block;
  block.title = !ownName && analysisTitle ? *analysisTitle : item.name;
  if (block.title != item.name) {
    block.secondary = item.name;
    block.describedByAnalysis = true;
  } else if (analysisTitle) {
    block.secondary = analysisTitle;
  }
  return block;
}

bool isLongText(const QString &text) {
  if (presentationGraphemes(text) > 600) return true;
  return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() >= 13;
}

QStringList orderedParagraphs(const CaptureAnalysis &analysis, const QStringList &tokens) {
  QStringList paragraphs = CaptureReadableText::paragraphs(analysis.lines);
  if (paragraphs.isEmpty() && analysis.transcript) paragraphs = {*analysis.transcript};
  if (tokens.isEmpty()) return paragraphs;
  QStringList matching;
  QStringList others;
  for (const QString &paragraph : paragraphs) {
    const QString folded = CaptureCategoryRules::folded(paragraph);
    const bool matches = std::any_of(tokens.cbegin(), tokens.cend(), [&](const QString &token) { return folded.contains(token); });
    (matches ? matching : others).push_back(paragraph);
  }
  return matching + others;
}

std::vector<std::pair<qsizetype, qsizetype>> highlightRanges(const QString &text, const QStringList &tokens) {
  std::vector<std::pair<qsizetype, qsizetype>> ranges;
  if (tokens.isEmpty() || text.isEmpty()) return ranges;
  std::vector<qsizetype> origins;
  const QString folded = foldedKeepingLength(text, origins);
  for (const QString &token : tokens) {
    if (token.isEmpty()) continue;
    qsizetype from = 0;
    while (true) {
      const qsizetype at = folded.indexOf(token, from);
      if (at < 0) break;
      const qsizetype start = origins[size_t(at)];
      const qsizetype end = origins[size_t(at + token.size() - 1)] + 1;
      ranges.emplace_back(start, end - start);
      from = at + token.size();
    }
  }
  return ranges;
}

QString similarityKey(const std::vector<CaptureLibraryItem> &selected, const std::optional<CaptureAnalysis> &analysis,
                      int libraryCount) {
  if (selected.size() != 1) return {};
  const bool hasPrint = analysis && analysis->hasFeaturePrint;
  return selected.front().id + QLatin1Char('|') + (hasPrint ? QStringLiteral("true") : QStringLiteral("false")) +
         QLatin1Char('|') + QString::number(libraryCount);
}

}  // namespace CaptureLibraryPresentation
