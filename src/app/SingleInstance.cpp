#include "app/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace quillmark {

namespace {
constexpr const char *kInstanceKey = "quillmark pdf convert 20150708143056";
constexpr const char kActivate[] = "activate\n";
constexpr int kConnectTimeoutMs = 1000;
} // namespace

QString CSingleInstance::DefaultName() {
    // Socket names cannot hold spaces portably; the user id keeps users apart.
    return QString::fromLatin1(kInstanceKey).replace(' ', '-') + '-' +
           QString::number(static_cast<unsigned long>(getuid()));
}

CSingleInstance::CSingleInstance(QString name, QObject *parent)
    : QObject(parent), name_(std::move(name)) {}

CSingleInstance::~CSingleInstance() = default;

bool CSingleInstance::Start() {
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(kConnectTimeoutMs)) {
            probe.write(kActivate);
            probe.waitForBytesWritten(kConnectTimeoutMs);
            probe.disconnectFromServer();
            return false;
        }
    }
    // Nobody answered: a socket file left by a crashed instance must not lock us out.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CSingleInstance::onNewConnection);
    // Failing to listen (an unusual socket folder) only loses the single-instance guard.
    if (!server_->listen(name_))
        qWarning("quillmark: cannot listen on %s: %s", qPrintable(name_),
                 qPrintable(server_->errorString()));
    return true;
}

void CSingleInstance::onNewConnection() {
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        auto readRequest = [this, socket] {
            if (socket->readAll().contains("activate"))
                emit activationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0)
            readRequest();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace quillmark
