#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace quillmark {

// The version offered by an update file: the text of the "version" element inside the first
// child of the root element, trimmed; empty when there is none.
QString ParseOfferedVersion(const QByteArray &xml);

// The update file's address under the update location; empty unless it is http or https.
QString UpdateFileUrl(const QString &updateLocation);

// Fetches the update file once at start-up and reports an offered version that differs from
// the installed one. An empty update location means no network call at all.
class CUpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 2000;

    explicit CUpdateCheck(QObject *parent = nullptr);

    // False when nothing was requested (no or unusable location).
    bool Start(const QString &updateLocation, const QString &installedVersion);

signals:
    void newVersionOffered(const QString &version);

private:
    QNetworkAccessManager *network_;
};

} // namespace quillmark
