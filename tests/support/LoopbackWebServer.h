#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A small web server on 127.0.0.1 for as long as it lives: it answers GET requests for the
// resources it was given, each with its content type, and 404 for anything else, and records the
// path of every request it receives. Every answer allows any origin (CORS), as the servers of
// web fonts and libraries do.
class LoopbackWebServer : public QObject {
    Q_OBJECT

public:
    LoopbackWebServer() {
        connect(&m_server, &QTcpServer::newConnection, this, &LoopbackWebServer::accept);
        m_server.listen(QHostAddress::LocalHost);
    }

    bool isListening() const { return m_server.isListening(); }

    // Serves `body` at `path` with the content type `type`.
    void serve(const QString& path, const QByteArray& type, const QByteArray& body) {
        m_resources.insert(path, {type, body});
    }

    // The address of `path` on this server.
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    // The paths requested so far, in order.
    QStringList requested;

signals:
    // A request for `path` has come in.
    void received(const QString& path);

private:
    struct Resource {
        QByteArray type;
        QByteArray body;
    };

    void accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    }

    void answer(QTcpSocket* socket) {
        QByteArray& buffer = m_pending[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_pending.remove(socket);
        const QString path = requestLine.value(1).isEmpty()
                                 ? QString()
                                 : QUrl(QString::fromLatin1(requestLine.value(1))).path();
        requested.append(path);
        emit received(path);
        const auto found = m_resources.constFind(path);
        const bool known = found != m_resources.constEnd();
        const QByteArray body = known ? found->body : QByteArray("not found");
        socket->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Type: ") + (known ? found->type : "text/plain") +
                      "\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QString, Resource> m_resources;
    QMap<QTcpSocket*, QByteArray> m_pending;
};
