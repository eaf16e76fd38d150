#include "UpdateTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

namespace {

constexpr int kTransferTimeoutMs = 30000;
constexpr int kMaximumRedirects = 5;

Failure transferFailure(UpdateTransfer::FailureKind kind, QString message, QString cause = {}) {
  return Failure(kind, std::move(message), std::move(cause));
}

// The reply's failure, when it failed: its network error or an HTTP status of 400 or more.
std::optional<Failure> replyFailure(QNetworkReply *reply) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError)
    return transferFailure(UpdateTransfer::FailureKind::network, reply->errorString(),
                           QStringLiteral("network error %1").arg(int(reply->error())));
  if (status >= 400)
    return transferFailure(UpdateTransfer::FailureKind::network, QStringLiteral("The server answered %1").arg(status));
  return std::nullopt;
}

}  // namespace

// Runs on the transfer thread; every member is called there.
class UpdateTransfer::Worker final : public QObject {
public:
  Worker(UpdaterConfiguration configuration, QPointer<UpdateTransfer> owner)
      : m_configuration(std::move(configuration)), m_owner(std::move(owner)) {}

  void fetch(quint64 job, QUrl url, qint64 maximumBytes, std::function<void(Result<Document>)> done) {
    QNetworkReply *reply = start(job, url);
    if (!reply) {
      deliver([done] { done(transferFailure(FailureKind::refused, QStringLiteral("The address is not accepted"))); });
      return;
    }
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, reply, [this, job, reply, body, maximumBytes] {
      body->append(reply->readAll());
      if (body->size() > maximumBytes) stop(job, transferFailure(FailureKind::tooLarge, QStringLiteral("The document is too large")));
    });
    connect(reply, &QNetworkReply::finished, reply, [this, job, reply, body, done] {
      const auto failure = finish(job, reply);
      if (failure) {
        deliver([done, failure = *failure] { done(failure); });
        return;
      }
      body->append(reply->readAll());
      Document document{*body, reply->header(QNetworkRequest::ContentTypeHeader).toString()};
      deliver([done, document] { done(document); });
    });
  }

  void download(quint64 job, QUrl url, QString path, qint64 expectedBytes, std::function<void(qint64)> progress,
                std::function<void(Result<void>)> done) {
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      deliver([done, message = file->errorString()] { done(transferFailure(FailureKind::file, message)); });
      return;
    }
    QNetworkReply *reply = start(job, url);
    if (!reply) {
      deliver([done] { done(transferFailure(FailureKind::refused, QStringLiteral("The address is not accepted"))); });
      return;
    }
    auto written = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [this, job, reply, expectedBytes] {
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid() && length.toLongLong() > expectedBytes)
        stop(job, transferFailure(FailureKind::tooLarge, QStringLiteral("The package is larger than announced")));
    });
    connect(reply, &QNetworkReply::readyRead, reply, [this, job, reply, file, written, expectedBytes, progress] {
      const QByteArray chunk = reply->read(expectedBytes - *written + 1);
      if (*written + chunk.size() > expectedBytes) {
        stop(job, transferFailure(FailureKind::tooLarge, QStringLiteral("The package is larger than announced")));
        return;
      }
      if (file->write(chunk) != chunk.size()) {
        stop(job, transferFailure(FailureKind::file, file->errorString()));
        return;
      }
      *written += chunk.size();
      if (!chunk.isEmpty()) deliver([progress, size = qint64(chunk.size())] { progress(size); });
    });
    connect(reply, &QNetworkReply::finished, reply, [this, job, reply, file, written, expectedBytes, done] {
      auto failure = finish(job, reply);
      if (!failure && reply->bytesAvailable() > 0)
        failure = transferFailure(FailureKind::tooLarge, QStringLiteral("The package is larger than announced"));
      if (!failure && !file->flush()) failure = transferFailure(FailureKind::file, file->errorString());
      if (!failure && *written != expectedBytes)
        failure = transferFailure(FailureKind::truncated,
                                  QStringLiteral("%1 of %2 bytes arrived").arg(*written).arg(expectedBytes));
      file->close();
      if (failure)
        deliver([done, failure = *failure] { done(failure); });
      else
        deliver([done] { done(Result<void>::success()); });
    });
  }

  void cancel(quint64 job) { stop(job, transferFailure(FailureKind::cancelled, QStringLiteral("Cancelled"))); }

  void abortAll() {
    const auto jobs = m_replies.keys();
    for (quint64 job : jobs) cancel(job);
  }

private:
  QNetworkReply *start(quint64 job, const QUrl &url) {
    if (!m_configuration.accepts(url)) return nullptr;
    if (!m_network) m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Glimmora/%1 (Linux)").arg(m_configuration.runningVersion));
    QNetworkReply *reply = m_network->get(request);
    m_replies.insert(job, reply);
    connect(reply, &QNetworkReply::redirected, reply, [this, job, reply](const QUrl &target) {
      if (m_configuration.accepts(target))
        Q_EMIT reply->redirectAllowed();
      else
        stop(job, transferFailure(FailureKind::refused, QStringLiteral("A redirect left the update site")));
    });
    return reply;
  }

  // Aborts the job; its finished handler then reports `failure`.
  void stop(quint64 job, Failure failure) {
    QNetworkReply *reply = m_replies.value(job);
    if (!reply || m_stopped.contains(job)) return;
    m_stopped.insert(job, std::move(failure));
    reply->abort();
  }

  // Ends the job: its failure (the reason it was stopped first), or nothing.
  std::optional<Failure> finish(quint64 job, QNetworkReply *reply) {
    m_replies.remove(job);
    reply->deleteLater();
    if (m_stopped.contains(job)) return m_stopped.take(job);
    return replyFailure(reply);
  }

  template <typename Function>
  void deliver(Function function) {
    if (m_owner) QMetaObject::invokeMethod(m_owner.data(), std::move(function), Qt::QueuedConnection);
  }

  UpdaterConfiguration m_configuration;
  QPointer<UpdateTransfer> m_owner;
  QNetworkAccessManager *m_network = nullptr;
  QHash<quint64, QNetworkReply *> m_replies;
  QHash<quint64, Failure> m_stopped;
};

UpdateTransfer::UpdateTransfer(UpdaterConfiguration configuration, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_thread(std::make_unique<QThread>()),
      m_worker(new Worker(m_configuration, QPointer<UpdateTransfer>(this))) {
  m_thread->setObjectName(QStringLiteral("Glimmora updates"));
  m_worker->moveToThread(m_thread.get());
  connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
  m_thread->start();
}

UpdateTransfer::~UpdateTransfer() {
  Worker *worker = m_worker;
  QMetaObject::invokeMethod(worker, [worker] { worker->abortAll(); }, Qt::BlockingQueuedConnection);
  m_thread->quit();
  m_thread->wait();
}

quint64 UpdateTransfer::fetch(const QUrl &url, qint64 maximumBytes, std::function<void(Result<Document>)> done) {
  const quint64 job = m_nextJob++;
  Worker *worker = m_worker;
  QMetaObject::invokeMethod(
      worker, [worker, job, url, maximumBytes, done = std::move(done)] { worker->fetch(job, url, maximumBytes, done); },
      Qt::QueuedConnection);
  return job;
}

quint64 UpdateTransfer::download(const QUrl &url, const QString &path, qint64 expectedBytes,
                                 std::function<void(qint64)> progress, std::function<void(Result<void>)> done) {
  const quint64 job = m_nextJob++;
  Worker *worker = m_worker;
  QMetaObject::invokeMethod(
      worker,
      [worker, job, url, path, expectedBytes, progress = std::move(progress), done = std::move(done)] {
        worker->download(job, url, path, expectedBytes, progress, done);
      },
      Qt::QueuedConnection);
  return job;
}

void UpdateTransfer::cancel(quint64 job) {
  Worker *worker = m_worker;
  QMetaObject::invokeMethod(worker, [worker, job] { worker->cancel(job); }, Qt::QueuedConnection);
}
