#include "CaptureLibraryAnalyzer.h"

#include "library/CaptureCategoryRules.h"
#include "library/CaptureFeaturePrint.h"
#include "library/CaptureTextPreparation.h"
#include "library/LibraryPictures.h"
#include "recording/CaptureManifest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

bool analyzerCancelled(const std::atomic<bool> *cancelled) { return cancelled && cancelled->load(); }

}  // namespace

CaptureAnalysis CaptureLibraryRuleSorter::sort(CaptureAnalysis analysis, const CaptureLibraryItem &item) const {
  analysis.category = CaptureCategoryRules::category(item.source, analysis.text(), item.isVideo);
  analysis.classifier = CaptureAnalysis::Classifier::rules;
  return analysis;
}

namespace CaptureLibraryAnalyzer {

std::vector<double> frameTimes(const std::optional<double> &duration, int count) {
  if (count <= 0) return {};
  if (!duration || !(*duration > 2.0)) return {0.0};
  std::vector<double> times;
  for (const double fraction : {0.0, 0.5, 0.9}) {
    if (int(times.size()) == count) break;
    times.push_back(fraction * *duration);
  }
  return times;
}

std::vector<QImage> readFrames(const LibraryPictures &pictures, const CaptureLibraryItem &item, int framesForVideo,
                               const std::atomic<bool> *cancelled) {
  const QString path = item.fileURL.toLocalFile();
  std::vector<QImage> frames;
  if (item.isVideo) {
    for (const double seconds : frameTimes(item.duration, framesForVideo)) {
      if (analyzerCancelled(cancelled)) break;
      QImage frame = pictures.movieFrame(path, seconds, kMaximumFramePixels);
      if (!frame.isNull()) frames.push_back(std::move(frame));
    }
    return frames;
  }
  QImage image = pictures.loadImage(path, kMaximumImagePixels);
  if (!image.isNull()) frames.push_back(std::move(image));
  return frames;
}

std::vector<CaptureTextLine> recognizeText(const LibraryPictures &pictures, const QImage &image, const std::atomic<bool> *cancelled) {
  if (image.isNull() || analyzerCancelled(cancelled)) return {};
  const std::vector<QRect> blocks = CaptureTextPreparation::textBlocks(image);
  if (blocks.empty() || analyzerCancelled(cancelled)) return {};
  std::vector<CaptureTextLine> lines;
  for (CaptureTextLine &line : pictures.recognizeLines(image, blocks, [cancelled] { return analyzerCancelled(cancelled); })) {
    line.text = line.text.trimmed();
    if (!line.text.isEmpty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::optional<QString> transcript(const RecordingSession &session) {
  const QString folder = session.directoryURL.toLocalFile();
  for (const QString &name : {QStringLiteral("edit.draft.json"), QStringLiteral("edit.json")}) {
    const auto bytes = CaptureManifest::readFile(folder + QLatin1Char('/') + name);
    const auto document = bytes ? CaptureManifest::decodeDocument(*bytes) : std::nullopt;
    if (!document) continue;
    const QJsonValue cuesValue = document->value(QStringLiteral("subtitleCues"));
    if (cuesValue.isNull() || cuesValue.isUndefined()) continue;
    if (!cuesValue.isArray()) continue;
    QStringList texts;
    bool decodes = true;
    for (const QJsonValue &cue : cuesValue.toArray()) {
      if (!cue.isObject() || !cue.toObject().value(QStringLiteral("text")).isString()) {
        decodes = false;
        break;
      }
      texts << cue.toObject().value(QStringLiteral("text")).toString();
    }
    if (!decodes || texts.isEmpty()) continue;
    return texts.join(QLatin1Char(' '));
  }
  return std::nullopt;
}

std::optional<Result> read(const LibraryPictures &pictures, const CaptureLibraryItem &item,
                           const std::optional<CaptureAnalysis> &previous, const std::atomic<bool> *cancelled) {
  const std::vector<QImage> frames = readFrames(pictures, item, 3, cancelled);
  if (frames.empty() || analyzerCancelled(cancelled)) return std::nullopt;

  std::vector<CaptureTextLine> lines = recognizeText(pictures, frames.front(), cancelled);
  QSet<QString> seen;
  for (const CaptureTextLine &line : lines) seen.insert(line.text);
  for (size_t i = 1; i < frames.size(); ++i) {
    if (analyzerCancelled(cancelled)) return std::nullopt;
    for (const CaptureTextLine &line : recognizeText(pictures, frames[i], cancelled)) {
      if (seen.contains(line.text)) continue;
      seen.insert(line.text);
      lines.push_back(CaptureTextLine{line.text, std::nullopt});
    }
  }
  if (analyzerCancelled(cancelled)) return std::nullopt;

  Result result;
  result.featurePrint = CaptureFeaturePrint::make(frames.front());
  CaptureAnalysis &analysis = result.analysis;
  analysis.id = item.id;
  analysis.version = CaptureAnalysis::kCurrentVersion;
  analysis.fingerprint = item.thumbnailKey;
  analysis.lines = std::move(lines);
  if (item.isVideo && item.session) analysis.transcript = transcript(*item.session);
  analysis.modelDeclined = false;
  analysis.hasFeaturePrint = result.featurePrint.has_value();
  if (previous && previous->classifier == CaptureAnalysis::Classifier::model) {
    analysis.category = previous->category;
    analysis.title = previous->title;
    analysis.keywords = previous->keywords;
    analysis.classifier = CaptureAnalysis::Classifier::model;
  } else {
    analysis.category = CaptureCategoryRules::category(item.source, analysis.text(), item.isVideo);
    analysis.classifier = CaptureAnalysis::Classifier::rules;
  }
  return result;
}

CaptureAnalysis sort(const CaptureAnalysis &analysis, const CaptureLibraryItem &item, const CaptureLibrarySorter &sorter) {
  return sorter.sort(analysis, item);
}

}  // namespace CaptureLibraryAnalyzer
