#include "CaptureLibraryIndexStore.h"

#include "library/CaptureFeaturePrint.h"
#include "library/LibraryLog.h"
#include "platform/AtomicFile.h"
#include "platform/BackgroundPriority.h"
#include "platform/BoundedFileReader.h"
#include "platform/HandedOverRun.h"
#include "platform/JsonCoding.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <algorithm>

namespace {

// An entry holds a capture's recognised text and labels; a feature print a few kilobytes.
constexpr qint64 kMaximumAnalysisBytes = qint64(16) << 20;
constexpr qint64 kMaximumPrintBytes = qint64(1) << 20;

}  // namespace

// Touched only by tasks of the one-thread pool.
struct CaptureLibraryIndexStore::Worker {
  QThreadPool pool;
  // Starts the tasks there: the GUI thread never waits for the lowered thread's lock (HandedOverRun.h).
  QThreadPool handOver;
  QHash<QString, QByteArray> prints;
  bool saveFailureLogged = false;

  Worker() {
    pool.setMaxThreadCount(1);
    // Its thread (and the hand-over's) ends once the index is in; the next task makes a new one.
    pool.setExpiryTimeout(5000);
    pool.setObjectName(QStringLiteral("CaptureLibraryIndexStore"));
    handOver.setMaxThreadCount(1);
    handOver.setExpiryTimeout(5000);
  }


  // Every task begins here. An entry is written after each analysis, and on a
  // file system without a journal making a file can take tens of milliseconds
  // of CPU: the thread yields to the interface, as the analysis does.
  static void yieldToInterface() { BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown); }
};

CaptureLibraryIndexStore::CaptureLibraryIndexStore(QString directory)
    : m_directory(std::move(directory)), d(std::make_unique<Worker>()) {}

CaptureLibraryIndexStore::~CaptureLibraryIndexStore() {
  d->handOver.waitForDone();
  d->pool.waitForDone();
}

QString CaptureLibraryIndexStore::fileStem(const QString &id) {
  const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.left(16).toHex());
}

QString CaptureLibraryIndexStore::filePath(const QString &id, const QString &extension) const {
  return m_directory + QLatin1Char('/') + fileStem(id) + QLatin1Char('.') + extension;
}

QFuture<QHash<QString, CaptureAnalysis>> CaptureLibraryIndexStore::loadAll() {
  return runHandedOver(d->handOver, d->pool, [directory = m_directory] {
    Worker::yieldToInterface();
    QHash<QString, CaptureAnalysis> result;
    const QDir folder(directory);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
      if (!name.endsWith(QLatin1String(".json"))) continue;
      const auto bytes = BoundedFileReader::readDocument(folder.filePath(name), kMaximumAnalysisBytes);
      if (!bytes) continue;
      if (auto analysis = CaptureAnalysis::decode(*bytes)) result.insert(analysis->id, std::move(*analysis));
    }
    return result;
  });
}

QFuture<bool> CaptureLibraryIndexStore::save(const CaptureAnalysis &analysis, const std::optional<QByteArray> &featurePrint) {
  return runHandedOver(d->handOver, d->pool, [this, analysis, featurePrint] {
    Worker::yieldToInterface();
    auto fail = [this](const QString &reason) {
      // One line per run: a full disk or a read-only folder would otherwise log every capture.
      if (!d->saveFailureLogged) logLine(lcLibrary, QStringLiteral("Failed to save Library index entry: ") + reason);
      d->saveFailureLogged = true;
      return false;
    };
    if (!QDir().mkpath(m_directory)) return fail(QStringLiteral("Cannot create the folder ") + m_directory);
    const auto bytes = JsonCoding::encode(analysis.toJson());
    if (!bytes) return fail(bytes.errorMessage());
    if (const auto written = AtomicFile::write(filePath(analysis.id, QStringLiteral("json")), *bytes); !written)
      return fail(written.errorMessage());
    if (featurePrint) {
      if (const auto written = AtomicFile::write(filePath(analysis.id, QStringLiteral("print")), *featurePrint); !written)
        return fail(written.errorMessage());
      d->prints.remove(analysis.id);
    }
    return true;
  });
}

QFuture<void> CaptureLibraryIndexStore::remove(const QStringList &ids) {
  return runHandedOver(d->handOver, d->pool, [this, ids] {
    Worker::yieldToInterface();
    for (const QString &id : ids) {
      d->prints.remove(id);
      QFile::remove(filePath(id, QStringLiteral("json")));
      QFile::remove(filePath(id, QStringLiteral("print")));
    }
  });
}

QFuture<QStringList> CaptureLibraryIndexStore::nearest(const QString &id, const QStringList &among, int limit) {
  return runHandedOver(d->handOver, d->pool, [this, id, among, limit] {
    Worker::yieldToInterface();
    auto print = [this](const QString &key) -> std::optional<QByteArray> {
      if (const auto it = d->prints.constFind(key); it != d->prints.constEnd()) return *it;
      const auto read = BoundedFileReader::readDocument(filePath(key, QStringLiteral("print")), kMaximumPrintBytes);
      if (!read) return std::nullopt;
      const QByteArray &bytes = *read;
      // A damaged print is not remembered, so the next question reads the file again.
      if (!CaptureFeaturePrint::distance(bytes, bytes)) return std::nullopt;
      d->prints.insert(key, bytes);
      return bytes;
    };
    const auto target = print(id);
    if (!target) return QStringList();
    std::vector<std::pair<QString, float>> pairs;
    pairs.reserve(size_t(among.size()));
    for (const QString &candidate : among) {
      const auto candidatePrint = print(candidate);
      if (!candidatePrint) continue;
      if (const auto distance = CaptureFeaturePrint::distance(*target, *candidatePrint)) pairs.emplace_back(candidate, *distance);
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    QStringList result;
    for (size_t i = 0; i < pairs.size() && int(i) < std::max(0, limit); ++i) result << pairs[i].first;
    return result;
  });
}
