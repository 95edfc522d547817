#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace quillmark {

// One running program per user: the first start listens on a local socket, a later start
// connects to it, hands over the files it was given, asks the first window to come to the
// front, and gives up.
class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name for this user, derived from the program's instance key.
    static QString DefaultName();

    explicit CSingleInstance(QString name, QObject *parent = nullptr);
    ~CSingleInstance() override;

    // True when this is the first instance (it now listens); false when another instance
    // answered, took `files` and was asked to come to the front.
    bool Start(const QStringList &files = {});

signals:
    void filesRequested(const QStringList &files);
    void activationRequested();

private:
    void onNewConnection();

    QString name_;
    QLocalServer *server_ = nullptr;
};

} // namespace quillmark
