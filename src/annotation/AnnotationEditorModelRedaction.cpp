// Smart redaction: sensitive text found in the background becomes redaction
// shapes in one undo step.

#include "annotation/AnnotationEditorModel.h"
#include "annotation/SmartRedactionRecognizer.h"

using Engine::AnnotationTool;

void AnnotationEditorModel::smartRedact(AnnotationTool tool) {
  if (tool != AnnotationTool::pixelate && tool != AnnotationTool::blur) return;
  if (m_smartRedaction.isRunning()) return;
  const std::optional<QUrl> image = m_baseImageURL ? m_baseImageURL : m_sourceURL;
  if (!image) return;
  const auto found = [this, image = *image, source = m_sourceURL, tool](const QList<SmartRedactionRegion> &regions) {
    // Regions are fractions of the analysed image: for another capture, or
    // after a crop or its undo, they would cover the wrong pixels.
    if (m_sourceURL == source && (m_baseImageURL ? m_baseImageURL : m_sourceURL) == image)
      applySmartRedactionRegions(regions, tool);
    publish();
  };
  m_smartRedaction.start(*image, this, found);
  publish();
}

void AnnotationEditorModel::clearSmartRedactionMessage() {
  m_smartRedaction.setMessage(std::nullopt);
  publish();
}

void AnnotationEditorModel::applySmartRedactionRegions(const QList<SmartRedactionRegion> &regions,
                                                       AnnotationTool tool) {
  const QList<Engine::AnnoShape> shapes =
      AnnotationSmartRedaction::redactions(regions, m_imageSize, tool, redactionDensity());
  m_smartRedaction.setMessage(AnnotationSmartRedaction::outcomeMessage(shapes.size()));
  if (shapes.isEmpty()) return;
  m_engine.markUndo();
  QSet<Engine::AnnoShapeID> added;
  for (const Engine::AnnoShape &shape : shapes) {
    m_engine.document().add(shape);
    m_engine.document().reindex();
    m_engine.document().invalidate({shape.id});
    added.insert(shape.id);
  }
  m_engine.setSelectedIds(added);
  // Unlike choosing a tool, this does not store the tool style.
  m_engine.setTool(tool);
  if (m_engine.onChange) m_engine.onChange();
}
