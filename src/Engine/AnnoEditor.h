#pragma once

#include "Engine/AnnoDocument.h"
#include "Engine/AnnoInteraction.h"
#include "Engine/AnnoSelection.h"
#include "Engine/AnnoViewport.h"
#include "Engine/AnnotationTool.h"
#include "Engine/PointerInfo.h"
#include "Engine/UndoStack.h"

#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace Engine {

// The annotation engine of one editor window: the shape document, the tool
// and the style new shapes get, the selection, the pointer state machine, live
// text editing and undo. Plain C++ on the GUI thread; it reports every change
// of the document, the selection or the tool through onChange.
class AnnoEditor {
public:
  // The style the pointer state machine gives new shapes.
  struct CurrentStyle {
    AnnotationSwatch swatch = Swatches::red();
    double strokeWidth = 4;  // reference units: the width on an image whose longer side is 900 pixels
    DashStyle dash = DashStyle::solid;
    double redactionDensity = 0.55;
    double textFontSize = 48;
    AnnoFontFamily fontFamily = AnnoFontFamily::pro;
    bool textIsBold = true;
    bool textIsItalic = false;
    bool textIsUnderline = false;
    TextAlign textAlign = TextAlign::start;
    Arrowhead arrowheadStart = Arrowhead::none;
    Arrowhead arrowheadEnd = Arrowhead::arrow;
  };

  static constexpr int kUndoCountLimit = 200;
  // Snapshots share unchanged shapes, so this bounds what the history really
  // keeps alive; the newest step is kept whatever its size.
  static constexpr std::size_t kDefaultUndoByteLimit = std::size_t(128) << 20;

  explicit AnnoEditor(std::size_t undoByteLimit = kDefaultUndoByteLimit);

  [[nodiscard]] AnnoDocument &document() { return m_document; }
  [[nodiscard]] const AnnoDocument &document() const { return m_document; }

  [[nodiscard]] AnnotationTool tool() const { return m_tool; }
  // A different tool ends live text editing and, unless it is select, empties the selection.
  void setTool(AnnotationTool tool);

  [[nodiscard]] const QSet<AnnoShapeID> &selectedIds() const { return m_selectedIds; }
  void setSelectedIds(QSet<AnnoShapeID> ids) { m_selectedIds = std::move(ids); }
  [[nodiscard]] QList<AnnoShape> selectedShapes() const;
  [[nodiscard]] std::optional<AnnoSelectionBounds> selectionBounds();

  [[nodiscard]] const std::optional<AnnoShapeID> &editingTextId() const { return m_editingTextId; }
  [[nodiscard]] const AnnoInteraction &interaction() const { return m_interaction; }
  [[nodiscard]] const std::optional<Box> &brush() const { return m_brush; }
  [[nodiscard]] const std::optional<AnnoShapeID> &hintedBindingId() const { return m_hintedBindingId; }
  [[nodiscard]] UndoStack &undoStack() { return m_undo; }
  [[nodiscard]] const UndoStack &undoStack() const { return m_undo; }
  // The memory the undo and redo history keeps alive beyond the document itself.
  [[nodiscard]] std::size_t historyBytes() const;

  CurrentStyle current;
  AnnoViewport viewport;
  // The area of the page that edits may reach; none means no limit.
  std::optional<Box> pageLimits;
  std::function<void()> onChange;
  std::function<void(const std::optional<AnnoShapeID> &)> onEditingTextChanged;

  // 8 view points in page units, never less than 4.
  [[nodiscard]] double hitMargin() const;
  // The topmost shape under a page point.
  [[nodiscard]] std::optional<AnnoShape> hitShape(Vec point);
  // The shapes whose outline overlaps a page box, in document order.
  [[nodiscard]] QList<AnnoShape> shapesIn(const Box &box);
  // The selection handle within 9 view points of a view point.
  [[nodiscard]] std::optional<AnnoSelectionHandle> handleAt(Vec viewPoint);
  // The view position of a handle, where the canvas draws it.
  [[nodiscard]] std::optional<Vec> handlePosition(const AnnoSelectionHandle &handle);

  void selectAll();
  // Applies `change` to every selected shape as one undo step (nothing without a selection).
  void applyStyleToSelection(const std::function<void(AnnoShape &)> &change);
  // Load, crop and release: new contents, no selection, no history.
  void replaceDocument(QList<AnnoShape> shapes, QList<ArrowBinding> bindings);
  // Records the document as it is now as one undo step.
  void markUndo();
  void undo();
  void redo();

  void pointerDown(const PointerInfo &pointer);
  void pointerMove(const PointerInfo &pointer);
  void pointerUp(const PointerInfo &pointer);
  // One more than the largest badge number; 1 without badges.
  [[nodiscard]] qint64 nextNumberedValue() const;

  void createText(Vec point);
  void startEditingText(const AnnoShapeID &id);
  void updateEditingText(const AnnoShapeID &id, const QString &text);
  void stopEditingText();

private:
  void notify();
  void record(std::shared_ptr<const AnnoDocument::Snapshot> snapshot);
  // A snapshot step undone or redone: records its inverse, then shows it.
  void restoreRecorded(const AnnoDocument::Snapshot &snapshot);
  void restore(AnnoDocument::Snapshot snapshot);
  [[nodiscard]] double creationStrokeWidth() const;
  AnnoShapeID addShape(double x, double y, AnnoShapeKind kind);
  [[nodiscard]] GeometryPtr outlineOf(const AnnoShape &shape);

  void beginSelectInteraction(const PointerInfo &pointer);
  void beginDrawing(const PointerInfo &pointer);
  void beginBoxShape(const PointerInfo &pointer);
  // The shape a box tool starts with; nothing for the tools that make no box.
  [[nodiscard]] std::optional<AnnoShapeKind> newBoxKind() const;
  void beginArrow(const PointerInfo &pointer);
  void createNumberedCircle(Vec point);
  [[nodiscard]] QHash<AnnoShapeID, Vec> initialPositions() const;
  [[nodiscard]] bool canDragSelectionBackground() const;
  void bindTerminal(const AnnoShapeID &arrowId, ArrowTerminal terminal, Vec point, bool precise);
  void appendDrawPoint(const AnnoShapeID &id, Vec origin, const PointerInfo &pointer);
  void resizeBoxWhileCreating(const AnnoShapeID &id, Vec origin, const PointerInfo &pointer);
  void updateArrowEnd(const AnnoShapeID &id, const PointerInfo &pointer);
  void setBoxSize(const AnnoShapeID &id, double width, double height);
  void normalizeDrawOrigin(const AnnoShapeID &id);

  void translate(Vec origin, const QHash<AnnoShapeID, Vec> &initial, const PointerInfo &pointer);
  void resize(const AnnoSelectionHandle &handle, const AnnoSelectionBounds &bounds,
              const AnnoDocument::Snapshot &initial, const PointerInfo &pointer);
  void applyScale(const AnnoShapeID &id, double scaleX, double scaleY, Vec anchor, const Mat &selectionTransform,
                  bool isWidthOnly);
  void rotate(Vec center, double startAngle, const AnnoDocument::Snapshot &initial, const PointerInfo &pointer);
  void dragArrowHandle(const AnnoShapeID &id, const AnnoSelectionHandle &handle, const PointerInfo &pointer);

  AnnoDocument m_document;
  QSet<AnnoShapeID> m_selectedIds;
  AnnotationTool m_tool = AnnotationTool::rectangle;
  std::optional<AnnoShapeID> m_editingTextId;
  AnnoInteraction m_interaction;
  std::optional<Box> m_brush;
  std::optional<AnnoShapeID> m_hintedBindingId;
  UndoStack m_undo;
  // The snapshot recorded last, while a step holds it: the next one is
  // charged only for the storage it does not share with it.
  std::weak_ptr<const AnnoDocument::Snapshot> m_lastRecorded;
};

}  // namespace Engine
