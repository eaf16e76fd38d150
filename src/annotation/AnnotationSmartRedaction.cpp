#include "AnnotationSmartRedaction.h"

#include "annotation/SensitiveRegionFinder.h"
#include "annotation/SmartRedactionRecognizer.h"

#include "platform/FutureContinuation.h"

#include <QCoreApplication>


AnnotationSmartRedaction::AnnotationSmartRedaction(SensitiveRegionFinder &finder) : m_finder(finder) {}

// A run still under way is left to finish; its result finds no one.
AnnotationSmartRedaction::~AnnotationSmartRedaction() = default;

void AnnotationSmartRedaction::start(const QUrl &image, QObject *context,
                                     std::function<void(const QList<SmartRedactionRegion> &)> found) {
  if (m_isRunning) return;
  m_isRunning = true;
  m_message.reset();
  const QUuid generation = QUuid::createUuid();
  m_smartRedactionGeneration = generation;
  auto cancellation = std::make_shared<SmartRedactionRecognizer::RecognitionCancellation>();
  m_cancellation = cancellation;
  // A future the recogniser cancelled arrives as nothing and is dropped like a cancelled run.
  using Found = std::optional<QList<SmartRedactionRegion>>;
  QFuture<Found> recognized = m_finder.sensitiveRegions(image, cancellation)
                                  .then([](const QList<SmartRedactionRegion> &regions) { return Found(regions); })
                                  .onCanceled([] { return Found(); });
  FutureContinuation::whenReady(
      recognized, context, [this, generation, cancellation, found = std::move(found)](const Found &regions) {
        // A result for a cancelled run, or for a run that is no longer the current one, is dropped.
        if (!regions || cancellation->isCancelled() || generation != m_smartRedactionGeneration) return;
        m_cancellation.reset();
        m_isRunning = false;
        found(*regions);
      });
}

void AnnotationSmartRedaction::cancel() {
  m_smartRedactionGeneration = QUuid::createUuid();
  if (m_cancellation) {
    m_cancellation->cancel();
    m_cancellation.reset();
  }
  m_isRunning = false;
}

QList<Engine::AnnoShape> AnnotationSmartRedaction::redactions(const QList<SmartRedactionRegion> &regions,
                                                              QSize imageSize, Engine::AnnotationTool tool,
                                                              double density) {
  const double width = imageSize.width();
  const double height = imageSize.height();
  const Engine::RedactionKind kind =
      tool == Engine::AnnotationTool::blur ? Engine::RedactionKind::blur : Engine::RedactionKind::pixelate;
  QList<Engine::AnnoShape> shapes;
  for (const SmartRedactionRegion &region : regions) {
    const QRectF pixels(region.bounds.x() * width, region.bounds.y() * height, region.bounds.width() * width,
                        region.bounds.height() * height);
    if (!(pixels.width() >= 2) || !(pixels.height() >= 2)) continue;
    shapes.append(Engine::AnnoShape{Engine::AnnoShapeID::make(), pixels.left(), pixels.top(), 0, 1,
                                    Engine::RedactionProps{kind, pixels.width(), pixels.height(), density}});
  }
  return shapes;
}

QString AnnotationSmartRedaction::outcomeMessage(qsizetype added) {
  if (added == 0) return QCoreApplication::translate("AnnotationEditorModel", "No sensitive text found.");
  if (added == 1) return QCoreApplication::translate("AnnotationEditorModel", "Added 1 redaction.");
  return QCoreApplication::translate("AnnotationEditorModel", "Added %1 redactions.").arg(added);
}
