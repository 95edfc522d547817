/*
 * Downloads a small XML file and announces the version it names when that differs from the
 * installed one. Start gets the address from UpdateFileUrl and sends the request without blocking;
 * the finished handler hands the reply to ParseOfferedVersion. Once a request is sent, a failure
 * stays silent: no signal is emitted.
 */
#include "app/UpdateCheck.h"

#include "writer/CMarkup.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace quillmark {

namespace {
// An update file is a few lines; anything larger is not one.
constexpr qint64 kMaxUpdateFileBytes = 64 * 1024;
} // namespace

QString ParseOfferedVersion(const QByteArray &xml) {
    CMarkup markup;
    if (!markup.SetDocument(std::string_view(xml.constData(), static_cast<size_t>(xml.size()))))
        return {};
    if (!markup.FindElement() || !markup.EnterElement() || !markup.FindElement() ||
        !markup.EnterElement() || !markup.FindElement("version"))
        return {};
    return QString::fromStdString(markup.GetContent()).trimmed();
}

QString UpdateFileUrl(const QString &updateLocation) {
    QString location = updateLocation.trimmed();
    if (location.isEmpty())
        return {};
    if (!location.endsWith('/'))
        location += '/';
    // The added slash makes a location ending in "app" and one ending in "app/" both give
    // "app/App_Update.xml".
    const QUrl url(location + "App_Update.xml", QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https"))
        return {};
    return url.toString();
}

CUpdateCheck::CUpdateCheck(QObject *parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)) {}

bool CUpdateCheck::Start(const QString &updateLocation, const QString &installedVersion) {
    const QString url = UpdateFileUrl(updateLocation);
    if (url.isEmpty())
        return false;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = network_->get(request);
    // Passing `this` as context drops the handler if this object is destroyed first.
    connect(reply, &QNetworkReply::finished, this, [this, reply, installedVersion] {
        // Scheduled before the checks so that the early return frees the reply too.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200)
            return;
        const QString offered = ParseOfferedVersion(reply->read(kMaxUpdateFileBytes));
        // Versions are compared as text for inequality, not for which is newer.
        if (!offered.isEmpty() && offered != installedVersion)
            emit newVersionOffered(offered);
    });
    return true;
}

} // namespace quillmark
