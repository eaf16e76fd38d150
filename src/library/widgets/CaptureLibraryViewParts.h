#pragma once

// What the library window's files share: its settings keys, its small helpers
// and the parts it is built of. Only the window's own files include it.
#include "library/widgets/CaptureLibraryView.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

struct DynamicColor;
class LibraryPresenceEffect;
class ProgressSpinner;
class QAction;
class QLabel;
class QPainter;
class QSplitter;
class QStackedWidget;
class SpringAnimator;

namespace libraryview {

QString viewTr(const char *text);

extern const QString kLayoutKey;
extern const QString kInspectorVisibleKey;
extern const QString kSortKey;
extern const QString kCategoriesExpandedKey;
extern const QString kAppsExpandedKey;
extern const QString &kAnalyzeCapturesKey;
extern const QString &kSortExistingKey;
extern const QString kSortOfferDismissedKey;

// A stored Boolean, else the default; anything else stored reads as the default.
bool viewStoredBool(const UserDefaults &defaults, const QString &key, bool fallback);
QLabel *viewLabel(const QString &text, const QFont &font, const DynamicColor &color, QWidget *parent);
void viewPaintSymbol(QPainter &painter, const QString &name, const QRectF &box, qreal size, const QColor &color,
                     QFont::Weight weight = QFont::Normal);
// An alert's informative text, never read as markup: it may quote outside text.
void viewSetPlainInformativeText(QMessageBox *dialog, const QString &text);
QString viewFilterSymbol(CaptureLibraryFilter filter);

// The window's own widgets, each made and kept up by the file of its part.
class LibrarySidebarRowButton;
class LibrarySidebarScroll;
class LibrarySearchField;
class LibraryToolbarGlyph;
class LibraryLayoutToggle;
class LibraryListHeader;
class LibraryNoticePill;

}  // namespace libraryview

// What the sidebar shows: sections of rows under their headers, the first
// straight in the column and the others in boxes that fold.
struct CaptureLibraryView::SidebarSection {
  QString header;
  std::optional<bool> expanded;  // set when the header folds the section
  std::function<void()> toggle;
  QString boxName;  // empty for the rows straight in the column
  struct Row {
    QString title;
    int count = 0;
    bool selected = false;
    CaptureLibraryScope target;
    std::function<void(QPainter &, QRectF, QColor)> icon;
  };
  std::vector<Row> rows;

  // The widgets stay when only counts differ.
  [[nodiscard]] static bool sameShape(const std::vector<SidebarSection> &a, const std::vector<SidebarSection> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SidebarSection &x, const SidebarSection &y) {
      return x.header == y.header && x.expanded == y.expanded && x.boxName == y.boxName &&
             std::equal(x.rows.begin(), x.rows.end(), y.rows.begin(), y.rows.end(), [](const Row &r, const Row &t) {
               return r.title == t.title && r.selected == t.selected && r.target == t.target;
             });
    });
  }
};

struct CaptureLibraryView::Parts {
  QSplitter *splitter = nullptr;
  QWidget *sidebar = nullptr;
  libraryview::LibrarySidebarScroll *sidebarScroll = nullptr;
  QWidget *sidebarContent = nullptr;
  QWidget *sidebarFooter = nullptr;
  QWidget *detail = nullptr;
  QLabel *title = nullptr;
  libraryview::LibrarySearchField *search = nullptr;
  libraryview::LibraryToolbarGlyph *newCapture = nullptr;
  QAction *recordScreen = nullptr;
  libraryview::LibraryLayoutToggle *layoutToggle = nullptr;
  libraryview::LibraryToolbarGlyph *sort = nullptr;
  QList<QAction *> sortChoices;
  libraryview::LibraryToolbarGlyph *inspectorButton = nullptr;
  QWidget *sortOffer = nullptr;
  QLabel *sortOfferMessage = nullptr;
  QStackedWidget *browser = nullptr;
  QWidget *loadingPage = nullptr;
  QWidget *collectionPage = nullptr;
  libraryview::LibraryListHeader *listHeader = nullptr;
  QWidget *emptyPage = nullptr;
  QLabel *statusLeft = nullptr;
  ProgressSpinner *statusSpinner = nullptr;
  QLabel *statusRight = nullptr;
  ProgressSpinner *indexSpinner = nullptr;
  libraryview::LibraryNoticePill *notice = nullptr;
  LibraryPresenceEffect *noticePresence = nullptr;
  LibraryPresenceEffect *sortOfferPresence = nullptr;
  SpringAnimator *inspectorPresence = nullptr;
  SpringAnimator *categoriesFold = nullptr;
  SpringAnimator *appsFold = nullptr;
  std::vector<std::function<void()>> foldAppliers;  // size each folding section's rows to its spring
  int inspectorWidth = 316;
  QString emptySignature;
  std::vector<SidebarSection> sidebarShown;
  std::vector<QPointer<libraryview::LibrarySidebarRowButton>> sidebarRows;  // in the order of sidebarShown's rows
  // The index's counts move at each capture it reads or sorts, dozens of
  // times a second in a large library, and each move repainted the window:
  // they are shown at once, then at most once per pause.
  QTimer countsPause;
  bool countsPending = false;
};
