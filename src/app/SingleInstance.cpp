#include "app/SingleInstance.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

#include <unistd.h>

namespace quillmark {

namespace {
constexpr const char *kInstanceKey = "quillmark pdf convert 20150708143056";
// One request per line: "open <file URL>" for each file, then "activate". URLs are
// percent-encoded, so a file name with a line break cannot split a request.
constexpr const char kActivate[] = "activate";
constexpr const char kOpen[] = "open ";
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

bool CSingleInstance::Start(const QStringList &files) {
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(kConnectTimeoutMs)) {
            QByteArray request;
            for (const QString &file : files)
                request += kOpen +
                           QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded() +
                           '\n';
            request += QByteArray(kActivate) + '\n';
            probe.write(request);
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
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                QStringList files = socket->property("files").toStringList();
                if (line.startsWith(kOpen)) {
                    const QUrl url = QUrl::fromEncoded(line.mid(int(sizeof kOpen) - 1));
                    if (url.isLocalFile())
                        files << url.toLocalFile();
                    socket->setProperty("files", files);
                } else if (line == kActivate) {
                    if (!files.isEmpty())
                        emit filesRequested(files);
                    socket->setProperty("files", QStringList());
                    emit activationRequested();
                }
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0)
            readRequest();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace quillmark
