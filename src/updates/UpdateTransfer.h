#pragma once

#include "platform/Result.h"
#include "updates/UpdaterConfiguration.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// The updater's network work: small documents (the feed, release notes) held
// in memory and packages streamed to a file, both bounded in size, on a
// worker thread of their own. Only addresses the configuration accepts are
// fetched, and redirects are followed only to such addresses. Results and
// progress come back on the thread that owns this object; cancelled jobs
// report the `cancelled` failure. The destructor ends every job and the thread.
class UpdateTransfer final : public QObject {
  Q_OBJECT
public:
  enum class FailureKind {
    network = 1,  // the connection, the server or its HTTP status failed
    refused,      // an address or redirect that is not accepted
    tooLarge,     // more bytes than the bound or the announced size
    truncated,    // fewer bytes than announced
    file,         // the local file could not be written
    cancelled,
  };

  struct Document {
    QByteArray bytes;
    QString mimeType;  // the Content-Type header as sent, empty when absent
  };

  explicit UpdateTransfer(UpdaterConfiguration configuration, QObject *parent = nullptr);
  ~UpdateTransfer() override;

  // Job ids are never 0.
  quint64 fetch(const QUrl &url, qint64 maximumBytes, std::function<void(Result<Document>)> done);
  // Writes exactly `expectedBytes` into the existing file at `path` (truncated first).
  quint64 download(const QUrl &url, const QString &path, qint64 expectedBytes,
                   std::function<void(qint64 moreBytes)> progress, std::function<void(Result<void>)> done);
  void cancel(quint64 job);

private:
  class Worker;
  UpdaterConfiguration m_configuration;
  std::unique_ptr<class QThread> m_thread;
  Worker *m_worker;  // lives on m_thread; deleted there
  quint64 m_nextJob = 1;
};
