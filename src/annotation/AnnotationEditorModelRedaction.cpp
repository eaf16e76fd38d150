// Smart redaction: sensitive text found in the background becomes redaction
// shapes in one undo step.

#include "annotation/AnnotationEditorModel.h"
#include "annotation/SmartRedactionRecognizer.h"

using Engine::AnnotationTool;

void AnnotationEditorModel::smartRedact(AnnotationTool tool) {
  if (tool != AnnotationTool::pixelate && tool != AnnotationTool::blur) return;
  if (m_isSmartRedacting) return;
  const std::optional<QUrl> image = m_baseImageURL ? m_baseImageURL : m_sourceURL;
  if (!image) return;
  setIsSmartRedacting(true);
  setSmartRedactionMessage(std::nullopt);
  const QUuid generation = QUuid::createUuid();
  m_smartRedactionGeneration = generation;
  auto cancellation = std::make_shared<SmartRedactionRecognizer::RecognitionCancellation>();
  m_smartRedactionCancellation = cancellation;
  m_services.findSensitiveRegions(*image, cancellation)
      .then(this, [this, generation, cancellation, image = *image, source = m_sourceURL,
                   tool](const QList<SmartRedactionRegion> &regions) {
        // A result for a cancelled run, or for a run that is no longer the current one, is dropped.
        if (cancellation->isCancelled() || generation != m_smartRedactionGeneration) return;
        m_smartRedactionCancellation.reset();
        setIsSmartRedacting(false);
        if (m_sourceURL != source) return;
        // Regions are fractions of the analysed image: after a crop, or its
        // undo, they would cover the wrong pixels.
        if ((m_baseImageURL ? m_baseImageURL : m_sourceURL) != image) return;
        applySmartRedactionRegions(regions, tool);
      });
}

void AnnotationEditorModel::cancelSmartRedaction() {
  m_smartRedactionGeneration = QUuid::createUuid();
  if (m_smartRedactionCancellation) {
    m_smartRedactionCancellation->cancel();
    m_smartRedactionCancellation.reset();
  }
  setIsSmartRedacting(false);
}

void AnnotationEditorModel::clearSmartRedactionMessage() { setSmartRedactionMessage(std::nullopt); }

void AnnotationEditorModel::applySmartRedactionRegions(const QList<SmartRedactionRegion> &regions,
                                                       AnnotationTool tool) {
  const double width = m_imageSize.width();
  const double height = m_imageSize.height();
  const Engine::RedactionKind kind =
      tool == AnnotationTool::blur ? Engine::RedactionKind::blur : Engine::RedactionKind::pixelate;
  QList<Engine::AnnoShape> shapes;
  for (const SmartRedactionRegion &region : regions) {
    const QRectF pixels(region.bounds.x() * width, region.bounds.y() * height, region.bounds.width() * width,
                        region.bounds.height() * height);
    if (!(pixels.width() >= 2) || !(pixels.height() >= 2)) continue;
    shapes.append(Engine::AnnoShape{Engine::AnnoShapeID::make(), pixels.left(), pixels.top(), 0, 1,
                                    Engine::RedactionProps{kind, pixels.width(), pixels.height(), m_redactionDensity}});
  }
  if (shapes.isEmpty()) {
    setSmartRedactionMessage(tr("No sensitive text found."));
    return;
  }
  m_engine.markUndo();
  QSet<Engine::AnnoShapeID> added;
  for (const Engine::AnnoShape &shape : std::as_const(shapes)) {
    m_engine.document().add(shape);
    m_engine.document().reindex();
    m_engine.document().invalidate({shape.id});
    added.insert(shape.id);
  }
  m_engine.setSelectedIds(added);
  setSelectedTool(tool);
  m_engine.setTool(tool);
  if (m_engine.onChange) m_engine.onChange();
  setSmartRedactionMessage(shapes.size() == 1 ? tr("Added 1 redaction.")
                                              : tr("Added %1 redactions.").arg(shapes.size()));
}
