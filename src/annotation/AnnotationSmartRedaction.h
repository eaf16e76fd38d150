#pragma once

#include "Engine/AnnoShape.h"
#include "Engine/AnnotationTool.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class SensitiveRegionFinder;
struct SmartRedactionRegion;
namespace SmartRedactionRecognizer {
class RecognitionCancellation;
}

// The automatic redaction runs of one annotation editor: whether one runs,
// the message of the last one, and the cancellation of a run that is no
// longer wanted. A run's result arrives only while the run is still the
// current one; the editor model turns it into shapes.
// Thread-safety: GUI thread only; the recogniser works on the thread pool.
class AnnotationSmartRedaction final {
public:
  explicit AnnotationSmartRedaction(SensitiveRegionFinder &finder);
  ~AnnotationSmartRedaction();
  AnnotationSmartRedaction(const AnnotationSmartRedaction &) = delete;
  AnnotationSmartRedaction &operator=(const AnnotationSmartRedaction &) = delete;

  [[nodiscard]] bool isRunning() const { return m_isRunning; }
  [[nodiscard]] const std::optional<QString> &message() const { return m_message; }
  void setMessage(std::optional<QString> message) { m_message = std::move(message); }

  // Starts recognising `image` and clears the message; ignored while a run is
  // active. When the run ends as the current one, `found` runs on `context`'s
  // thread with the regions (the run counts as ended by then); a cancelled or
  // superseded run, or a destroyed context, calls nothing.
  void start(const QUrl &image, QObject *context, std::function<void(const QList<SmartRedactionRegion> &)> found);
  // Supersedes the current run, stops its recognition and ends it; the message stays.
  void cancel();

  // One redaction per region at least 2 × 2 pixels of an image of
  // `imageSize`, in order: blurred for the blur tool, else pixelated, with
  // `density` and new upper-case UUID identities.
  [[nodiscard]] static QList<Engine::AnnoShape> redactions(const QList<SmartRedactionRegion> &regions,
                                                           QSize imageSize, Engine::AnnotationTool tool,
                                                           double density);
  // "No sensitive text found.", "Added 1 redaction." or "Added <n> redactions.".
  [[nodiscard]] static QString outcomeMessage(qsizetype added);

private:
  SensitiveRegionFinder &m_finder;
  bool m_isRunning = false;
  std::optional<QString> m_message;
  QUuid m_smartRedactionGeneration = QUuid::createUuid();
  std::shared_ptr<SmartRedactionRecognizer::RecognitionCancellation> m_cancellation;
};
