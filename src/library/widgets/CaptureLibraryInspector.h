#pragma once

#include "library/CaptureLibraryItem.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class CaptureLibraryModel;
class CaptureLibraryIndex;
class CaptureLibraryThumbnails;
class QScrollArea;
class QThreadPool;
class QVBoxLayout;
class QLabel;
class LibraryPresenceEffect;
class LibraryFoldBox;
class LibraryCardStack;

// The inspector column of the library window: a prompt without selection;
// for one capture its thumbnail, title and chips, source and page cards,
// information, text and similar captures; for several a stack of cards and a
// summary; under it, while something is selected, a footer of actions. Every
// action goes to the model; navigation sets the model's scope, search or
// selection. Rebuilt from the model and the index whenever either changes.
class CaptureLibraryInspector final : public QWidget {
  Q_OBJECT
public:
  CaptureLibraryInspector(CaptureLibraryModel &model, CaptureLibraryIndex &index, CaptureLibraryThumbnails &thumbnails,
                          QWidget *parent = nullptr);
  ~CaptureLibraryInspector() override;

  [[nodiscard]] bool showsAllText() const { return m_showsAllText; }
  [[nodiscard]] const std::vector<CaptureLibraryItem> &similar() const { return m_similar; }
  [[nodiscard]] std::optional<qint64> packageByteCount() const { return m_packageByteCount; }
  // The size shown under "Size on disk" for the selection.
  [[nodiscard]] QString sizeText() const;
  // Shows the captures of a scope, clearing the search first.
  void show(const CaptureLibraryScope &scope);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void scheduleRebuild();
  void rebuild();
  void selectionMayHaveChanged();
  void loadSimilar();
  void loadSize();
  [[nodiscard]] QWidget *singleItem(const CaptureLibraryItem &item);
  [[nodiscard]] QWidget *multipleSelection(const std::vector<CaptureLibraryItem> &items);
  [[nodiscard]] QWidget *textSection(const CaptureLibraryItem &item);
  [[nodiscard]] QWidget *similarSection();
  [[nodiscard]] QWidget *actionFooter(const std::vector<CaptureLibraryItem> &items);
  // A row of the information or selection block; its value rolls when it
  // changes under the same `key` from one rebuild to the next.
  [[nodiscard]] QWidget *detailRow(const QString &key, const QString &label, const QString &value);
  // A label whose text rolls like a detail row's value.
  [[nodiscard]] QLabel *rollingLabel(const QString &key, const QString &text, const QFont &font);

  CaptureLibraryModel &m_model;
  CaptureLibraryIndex &m_index;
  CaptureLibraryThumbnails &m_thumbnails;
  QScrollArea *m_scroll;
  QWidget *m_footerHost;
  QVBoxLayout *m_footerLayout;
  LibraryPresenceEffect *m_footerPresence;
  bool m_showedSelection = false;
  QColor m_promptInk;  // the ink the no-selection prompt was drawn in
  bool m_rebuildPending = false;
  bool m_showsAllText = false;
  QStringList m_selectedIDs;
  QString m_similarityKey;
  std::vector<CaptureLibraryItem> m_similar;
  QStringList m_sizeKeys;
  std::optional<qint64> m_packageByteCount;
  std::shared_ptr<std::atomic<bool>> m_sizeCancelled;
  quint64 m_similarGeneration = 0;
  // The rolling texts of the last rebuild and of the one being built, by key.
  QHash<QString, QString> m_shownValues;
  QHash<QString, QString> m_nextShownValues;
  QPointer<LibraryCardStack> m_cardStack;
  QPointer<LibraryFoldBox> m_textFold;
  std::optional<int> m_textFoldFrom;  // the text's height before "Show All Text" or "Show Less"
  // Sizes a selection's folders, apart from Qt's global pool, which painting
  // waits on. Last: it waits for the sizing first.
  std::unique_ptr<QThreadPool> m_sizing;
};
