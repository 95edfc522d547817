/*
 * Looks for the manual in a fixed order, the installed copy before the path set at build time, and
 * returns the first that is a file.
 */
#include "app/UserManual.h"

#include <QDir>
#include <QFileInfo>

namespace quillmark {

QString FindUserManual(const QString &applicationFolder) {
    const QStringList candidates = {
        QDir(applicationFolder).filePath("../share/quillmark/manual/index.html"),
#ifdef QUILLMARK_SOURCE_MANUAL
        QStringLiteral(QUILLMARK_SOURCE_MANUAL),
#endif
    };
    for (const QString &candidate : candidates) {
        const QFileInfo manual(candidate);
        if (manual.isFile())
            return manual.canonicalFilePath();
    }
    return {};
}

} // namespace quillmark
