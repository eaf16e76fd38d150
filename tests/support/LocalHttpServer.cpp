#include "support/LocalHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

LocalHttpServer::LocalHttpServer() : m_server(std::make_unique<QTcpServer>()) {
  EXPECT_TRUE(m_server->listen(QHostAddress::LocalHost)) << m_server->errorString().toStdString();
  QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        buffer->clear();
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        Request request{start.value(0), QUrl(QString::fromUtf8(start.value(1))), {}};
        for (qsizetype i = 1; i < lines.size(); ++i) {
          const qsizetype colon = lines[i].indexOf(':');
          if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        m_requests.append(request);
        const auto route = m_routes.find(request.url.path());
        const Response response = route == m_routes.end() ? Response{404, "not found", {}} : (*route)(request);
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\n";
        // A test may announce another length (a cut-off or an oversized answer).
        const bool announced = std::any_of(response.headers.begin(), response.headers.end(),
                                           [](const auto &header) { return header.first.toLower() == "content-length"; });
        if (!announced) reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        reply += "Connection: close\r\n";
        for (const auto &[name, value] : response.headers) reply += name + ": " + value + "\r\n";
        reply += "\r\n" + response.body;
        socket->write(reply);
        socket->disconnectFromHost();
      });
    }
  });
}

LocalHttpServer::~LocalHttpServer() = default;

QUrl LocalHttpServer::url(const QString &path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

void LocalHttpServer::answer(const QString &path, Response response) {
  m_routes.insert(path, [response](const Request &) { return response; });
}

void LocalHttpServer::answer(const QString &path, std::function<Response(const Request &)> respond) {
  m_routes.insert(path, std::move(respond));
}

}  // namespace testsupport
