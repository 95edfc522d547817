/*
 * Hands files, links and the updater over to the desktop or to a separate process. Paths are
 * trimmed and turned into file URLs, and an empty one is refused before the system is asked.
 * RevealPath falls back on OpenPath, and StartUpdater relies on UpdaterProgram to find a program
 * it can run.
 */
#include "app/ShellServices.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace quillmark::shell {

namespace {
constexpr const char *kUpdaterName = "quillmark-update";
constexpr int kRevealTimeoutMs = 2000;
} // namespace

bool OpenPath(const QString &path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(trimmed));
}

bool RevealPath(const QString &path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", "ShowItems");
        call << QStringList{QUrl::fromLocalFile(trimmed).toString()} << QString();
        // Blocks the caller for two seconds at most; an error reply or a timeout falls through to
        // opening the containing folder.
        const QDBusMessage reply = bus.call(call, QDBus::Block, kRevealTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return OpenPath(QFileInfo(trimmed).absolutePath());
}

bool OpenLink(const QString &url) {
    // Strict mode makes a malformed address invalid instead of letting Qt repair it. The scheme
    // test then turns away the rest, such as a file: URL, which the desktop would open as a local
    // file.
    const QUrl link(url.trimmed(), QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    if (!link.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto"))
        return false;
    return QDesktopServices::openUrl(link);
}

QString ApplicationFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

QString UpdaterProgram() {
    const QFileInfo updater(ApplicationFolder() + kUpdaterName);
    if (!updater.isFile() || !updater.isExecutable())
        return {};
    return updater.absoluteFilePath();
}

QStringList UpdaterArguments(const QString &version, const QString &updater,
                             const QString &updateLocation) {
    return {version, updater, updateLocation, "App_Update.xml", "Quillmark for windows", "1"};
}

bool StartUpdater(const QString &version, const QString &updateLocation) {
    const QString updater = UpdaterProgram();
    if (updater.isEmpty())
        return false;
    return QProcess::startDetached(updater, UpdaterArguments(version, updater, updateLocation),
                                   ApplicationFolder());
}

} // namespace quillmark::shell
