#pragma once

#include "Engine/AnnoShape.h"
#include "Engine/UndoStack.h"
#include "annotation/CropRectEditor.h"
#include "platform/Result.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QUrl>

#include <optional>

// Crop mode of an annotation editor: the rectangle with its aspect, the
// undo and redo of applied crops, and the temporary image files those need.
// The crop history is an undo stack of the engine's kind but its own: a shape
// edit never touches it, and the editor model asks it only once the engine's
// history is empty. It knows neither the engine nor the preview: the editor
// model hands it the image state it shows and shows the state it gets back.
// Thread-safety: GUI thread only.
class AnnotationCrop final {
public:
  // One image state: the image the shapes are drawn over (always a file this
  // object owns once it is on a crop stack), its pixel size, the shapes and
  // their bindings.
  struct CropSnapshot {
    std::optional<QUrl> baseImageURL;
    QSize imageSize;
    QList<Engine::AnnoShape> shapes;
    QList<Engine::ArrowBinding> bindings;
  };
  // The state to show after an operation; none when nothing changes.
  using Step = Result<std::optional<CropSnapshot>>;

  static constexpr double kMinimumCropPixels = 24;

  AnnotationCrop() = default;
  AnnotationCrop(const AnnotationCrop &) = delete;
  AnnotationCrop &operator=(const AnnotationCrop &) = delete;

  [[nodiscard]] bool isCropping() const { return m_isCropping; }
  // Unit coordinates of the upright image.
  [[nodiscard]] const QRectF &rect() const { return m_rect; }
  [[nodiscard]] CropAspectRatio aspect() const { return m_aspect; }
  // Changes whenever the crop history changes.
  [[nodiscard]] quint64 historyRevision() const { return m_historyRevision; }
  // A crop is applied and not undone.
  [[nodiscard]] bool hasAppliedCrop() const { return m_history.canUndo(); }
  // Each step returns to one image state.
  [[nodiscard]] const Engine::UndoStack &history() const { return m_history; }
  // The rectangle in pixels of an image of `imageSize`.
  [[nodiscard]] QSize pixelSize(QSize imageSize) const;

  // Enters crop mode with the whole image, freeform.
  void begin();
  // Leaves crop mode; the rectangle and the aspect return to the whole image, freeform.
  void leave();
  // Leaves crop mode with the rectangle and the aspect as they are.
  void stop() { m_isCropping = false; }
  // Also outside crop mode; while cropping, fits the rectangle to the aspect's ratio.
  void setAspect(CropAspectRatio aspect, QSize imageSize);
  void reset(QSize imageSize);
  // Ignores a rectangle that is not finite.
  void setRect(const QRectF &rect);
  // A handle dragged to a unit point; Alt, or Ctrl with Shift, keeps the centre.
  void updateHandle(CropHandle handle, QPointF normalizedPoint, QSize imageSize, Qt::KeyboardModifiers modifiers);

  // Cuts the rectangle out of `current`'s image and leaves crop mode: the
  // cropped state with the shapes moved onto the same pixels, recorded for
  // undo; none when the rectangle is the whole image or has no area.
  [[nodiscard]] Step apply(const CropSnapshot &current);
  // The state before the last crop (after it, for redo), swapping `current`
  // onto the other side of the history; none when there is no such step. When
  // `current` cannot be kept, the history stays as it was.
  [[nodiscard]] Step undoCrop(const CropSnapshot &current);
  [[nodiscard]] Step redoCrop(const CropSnapshot &current);

  void clearHistory();
  // Deletes every temporary image this object made; failures are ignored.
  void removeOwnedCropFiles();

private:
  // `url` when this object owns it, else a copy of it that it owns.
  [[nodiscard]] Result<QUrl> stableCropSnapshotURL(const QUrl &url);
  [[nodiscard]] Result<CropSnapshot> stableCropSnapshot(const CropSnapshot &current);
  enum class Direction { undo, redo };
  [[nodiscard]] Step takeStep(Direction direction, const CropSnapshot &current, const QString &failure);
  // Records the step that returns to `target`.
  void recordReturnTo(CropSnapshot target);

  bool m_isCropping = false;
  QRectF m_rect{0, 0, 1, 1};
  CropAspectRatio m_aspect = CropAspectRatio::freeform;
  // No limits: every crop can be undone back to the image first loaded.
  Engine::UndoStack m_history;
  // While a step runs: the state it leaves, which it records as its inverse, and the state it reaches.
  std::optional<CropSnapshot> m_leaving;
  std::optional<CropSnapshot> m_reached;
  quint64 m_historyRevision = 0;
  QList<QUrl> m_ownedCropURLs;
};
