#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

// A host whose TLS does not answer while it is stalled: each connection made then is held open and
// never hears a word, also after. Connections made later are passed on to `target`.
class StallingHost : public QTcpServer
{
public:
    bool stalled = true;
    quint16 target = 0;

    StallingHost()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = nextPendingConnection()) {
                m_accepted.append(client);
                if (stalled) {
                    m_held.append(client);
                } else {
                    pass(client);
                }
            }
        });
    }
    // The connections the client holds open to it now.
    int openConnections() const { return countOpen(m_accepted); }
    // Those of them made while it was stalled.
    int openHeldConnections() const { return countOpen(m_held); }

private:
    static int countOpen(const QList<QPointer<QTcpSocket>> &sockets)
    {
        return int(std::count_if(sockets.cbegin(), sockets.cend(), [](const QPointer<QTcpSocket> &socket) {
            return socket && socket->state() == QAbstractSocket::ConnectedState;
        }));
    }
    void pass(QTcpSocket *client)
    {
        auto *up = new QTcpSocket(client);
        connect(client, &QTcpSocket::readyRead, up, [client, up] { up->write(client->readAll()); });
        connect(up, &QTcpSocket::readyRead, client, [client, up] { client->write(up->readAll()); });
        connect(up, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        up->connectToHost(QHostAddress::LocalHost, target);
    }

    QList<QPointer<QTcpSocket>> m_accepted;
    QList<QPointer<QTcpSocket>> m_held;
};
