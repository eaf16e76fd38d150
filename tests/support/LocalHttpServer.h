#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QTcpServer;

namespace testsupport {

// An HTTP/1.1 server on 127.0.0.1 with canned answers, for clients under test.
// Answers are chosen by path (without the query); unknown paths get 404.
// Every request is recorded. Runs on the thread's event loop.
class LocalHttpServer {
public:
  struct Request {
    QByteArray method;
    QUrl url;  // path and query, as requested
    QMap<QByteArray, QByteArray> headers;  // names in lower case
  };
  struct Response {
    int status = 200;
    QByteArray body;
    // A "Content-Length" here replaces the body's own length.
    QList<std::pair<QByteArray, QByteArray>> headers;
  };

  LocalHttpServer();
  ~LocalHttpServer();

  // The absolute address of `path` on this server.
  [[nodiscard]] QUrl url(const QString &path) const;
  void answer(const QString &path, Response response);
  void answer(const QString &path, std::function<Response(const Request &)> respond);
  [[nodiscard]] const QList<Request> &requests() const { return m_requests; }

private:
  std::unique_ptr<QTcpServer> m_server;
  QMap<QString, std::function<Response(const Request &)>> m_routes;
  QList<Request> m_requests;
};

}  // namespace testsupport
