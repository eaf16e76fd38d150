#pragma once

#include "Engine/AnnoShape.h"
#include "annotation/CropRectEditor.h"
#include "platform/Result.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QUrl>

#include <optional>

// Crop mode of an annotation editor: the rectangle with its aspect, the
// undo and redo of applied crops, and the temporary image files those need.
// It knows neither the engine nor the preview: the editor model hands it the
// image state it shows and shows the state it gets back.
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
  // Changes whenever either crop stack changes.
  [[nodiscard]] quint64 historyRevision() const { return m_historyRevision; }
  // A crop is applied and not undone.
  [[nodiscard]] bool hasAppliedCrop() const { return !m_cropUndoStack.isEmpty(); }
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
  // onto the other stack; none when that stack is empty.
  [[nodiscard]] Step undoCrop(const CropSnapshot &current);
  [[nodiscard]] Step redoCrop(const CropSnapshot &current);

  void clearHistory();
  // Deletes every temporary image this object made; failures are ignored.
  void removeOwnedCropFiles();

private:
  // `url` when this object owns it, else a copy of it that it owns.
  [[nodiscard]] Result<QUrl> stableCropSnapshotURL(const QUrl &url);
  [[nodiscard]] Result<CropSnapshot> stableCropSnapshot(const CropSnapshot &current);
  [[nodiscard]] Step takeStep(QList<CropSnapshot> &from, QList<CropSnapshot> &to, const CropSnapshot &current,
                          const QString &failure);

  bool m_isCropping = false;
  QRectF m_rect{0, 0, 1, 1};
  CropAspectRatio m_aspect = CropAspectRatio::freeform;
  QList<CropSnapshot> m_cropUndoStack;
  QList<CropSnapshot> m_cropRedoStack;
  quint64 m_historyRevision = 0;
  QList<QUrl> m_ownedCropURLs;
};
