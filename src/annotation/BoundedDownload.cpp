#include "BoundedDownload.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>

#include <optional>

namespace BoundedDownload {

namespace {

QString downloadText(const char *text) { return QCoreApplication::translate("BoundedDownload", text); }

Failure tooLargeFailure(qint64 maximum) {
  return Failure(Error::tooLarge, downloadText("The download is larger than %1 MB and was stopped.")
                                      .arg(QString::number(double(maximum) / 1'000'000.0, 'f', 0)));
}

// What one transfer has taken in so far.
struct Transfer {
  std::shared_ptr<QTemporaryFile> file;
  qint64 received = 0;
  std::optional<Failure> failure;
};

int statusOf(const QNetworkReply *reply) {
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return status.isValid() ? status.toInt() : 0;
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

std::optional<qint64> announcedLength(const QNetworkReply *reply) {
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  if (!length.isValid()) return std::nullopt;
  bool ok = false;
  const qint64 value = length.toLongLong(&ok);
  return ok && value >= 0 ? std::optional(value) : std::nullopt;
}

// Takes what arrived into the file; false once the transfer has failed.
bool pour(QNetworkReply *reply, Transfer &transfer, qint64 maximum) {
  if (transfer.failure) return false;
  const int status = statusOf(reply);
  if (status != 0 && !isSuccess(status)) {
    reply->readAll();  // an error page is not kept
    return true;
  }
  if (const auto announced = announcedLength(reply); announced && *announced > maximum) {
    transfer.failure = tooLargeFailure(maximum);
    return false;
  }
  const QByteArray chunk = reply->readAll();
  if (transfer.received + chunk.size() > maximum) {
    transfer.failure = tooLargeFailure(maximum);
    return false;
  }
  if (transfer.file->write(chunk) != chunk.size()) {
    transfer.failure = Failure(Error::storage, transfer.file->errorString());
    return false;
  }
  transfer.received += chunk.size();
  return true;
}

void answerLater(QObject *context, std::function<void(Result<Downloaded>)> done, Failure failure) {
  QTimer::singleShot(0, context, [done = std::move(done), failure = std::move(failure)] { done(failure); });
}

}  // namespace

bool isAllowedAddress(const QUrl &url) {
  if (!url.isValid()) return false;
  if (url.scheme() == QLatin1String("https")) return !url.host().isEmpty();
  if (url.scheme() != QLatin1String("http")) return false;
  return url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
}

void get(QNetworkAccessManager &network, const QUrl &url, const Options &options, QObject *context,
         std::function<void(Result<Downloaded>)> done) {
  if (!isAllowedAddress(url))
    return answerLater(context, std::move(done),
                       Failure(Error::refusedAddress, downloadText("Only secure (https) addresses are downloaded.")));
  const QString folder = AppPaths::temporaryDirectory();
  auto transfer = std::make_shared<Transfer>();
  transfer->file = std::make_shared<QTemporaryFile>(folder + QStringLiteral("/download-XXXXXX"));
  if (folder.isEmpty() || !transfer->file->open())
    return answerLater(context, std::move(done),
                       Failure(Error::storage, downloadText("No private temporary folder could take the download.")));

  QNetworkRequest request(url);
  request.setTransferTimeout(options.timeoutMs);
  // Every hop of a redirect is checked as the first address is.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  // Unencoded, the announced length is the length of the file itself.
  request.setRawHeader("Accept-Encoding", "identity");
  QNetworkReply *reply = network.get(request);
  const qint64 maximum = options.maximumBytes;
  QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
  QObject::connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
  QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, transfer](const QUrl &target) {
    if (isAllowedAddress(target)) {
      Q_EMIT reply->redirectAllowed();
      return;
    }
    transfer->failure = Failure(Error::refusedAddress, downloadText("The download was sent on to an address that is not secure."));
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, context, [reply, transfer, maximum] {
    if (!transfer->failure && !pour(reply, *transfer, maximum) && reply->isRunning()) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, context, [reply, transfer, maximum, done = std::move(done)] {
    if (transfer->failure) return done(*transfer->failure);
    const int status = statusOf(reply);
    if (status != 0 && !isSuccess(status)) return done(Downloaded{status, nullptr});
    if (!pour(reply, *transfer, maximum)) return done(*transfer->failure);
    const auto announced = announcedLength(reply);
    const auto cutShort = [&] {
      return Failure(Error::truncated,
                     downloadText("The download ended after %1 of %2 bytes.").arg(transfer->received).arg(*announced),
                     reply->errorString());
    };
    if (reply->error() != QNetworkReply::NoError) {
      if (announced && transfer->received < *announced) return done(cutShort());
      return done(Failure(Error::transport, reply->errorString()));
    }
    if (announced && *announced != transfer->received) return done(cutShort());
    if (!transfer->file->flush() || !transfer->file->seek(0))
      return done(Failure(Error::storage, transfer->file->errorString()));
    done(Downloaded{status, transfer->file});
  });
}

}  // namespace BoundedDownload
