#pragma once

#include "Engine/AnnoShape.h"
#include "annotation/CropImageFile.h"
#include "annotation/CropRectEditor.h"
#include "platform/Result.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QUrl>

#include <memory>
#include <optional>

// Crop mode of an annotation editor: the rectangle with its aspect, and the
// cut with the image states before and after it. It knows neither the engine,
// the undo stack nor the preview: the editor model hands it the image state
// it shows, and shows and records the states it gets back.
// Thread-safety: GUI thread only.
class AnnotationCrop final {
public:
  // One image state: the image the shapes are drawn over, its pixel size,
  // the shapes and their bindings. `image` holds the base image when it is a
  // file the crop made (always, in the states `apply` gives); `isCropped`
  // tells a state with an applied crop.
  struct CropSnapshot {
    std::optional<QUrl> baseImageURL;
    QSize imageSize;
    QList<Engine::AnnoShape> shapes;
    QList<Engine::ArrowBinding> bindings;
    std::shared_ptr<const CropImageFile> image;
    bool isCropped = false;
  };
  struct Cut {
    CropSnapshot before;
    CropSnapshot after;
  };
  // The states of a cut; none when nothing changes.
  using Step = Result<std::optional<Cut>>;

  static constexpr double kMinimumCropPixels = 24;

  AnnotationCrop() = default;
  AnnotationCrop(const AnnotationCrop &) = delete;
  AnnotationCrop &operator=(const AnnotationCrop &) = delete;

  [[nodiscard]] bool isCropping() const { return m_isCropping; }
  // Unit coordinates of the upright image.
  [[nodiscard]] const QRectF &rect() const { return m_rect; }
  [[nodiscard]] CropAspectRatio aspect() const { return m_aspect; }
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
  // cropped state with the shapes moved onto the same pixels, and `current`
  // on an image of its own that no later commit overwrites; none when the
  // rectangle is the whole image or has no area.
  [[nodiscard]] Step apply(const CropSnapshot &current);

private:
  // `current` itself when the crop made its image, else on a copy of it.
  [[nodiscard]] static Result<CropSnapshot> stableCropSnapshot(const CropSnapshot &current);

  bool m_isCropping = false;
  QRectF m_rect{0, 0, 1, 1};
  CropAspectRatio m_aspect = CropAspectRatio::freeform;
};
