#pragma once

#include <QString>
#include <QStringList>

namespace quillmark {

// Opening and revealing files and starting helper programs: always by argument lists or URLs,
// never through a shell.
namespace shell {

// Opens a file or folder with its associated program; false when the system refused.
bool OpenPath(const QString &path);

// Shows the file selected in the file manager (freedesktop FileManager1 over D-Bus), or opens
// its folder when no file manager answers.
bool RevealPath(const QString &path);

// Opens a web or mail URL; only http, https and mailto are accepted.
bool OpenLink(const QString &url);

// The folder of our executable, with a trailing separator.
QString ApplicationFolder();

// The updater that ships beside our executable; empty when it is not there or not executable.
QString UpdaterProgram();

// The updater's arguments: current version, its own path, the update location, the update
// file's name, the product text and the update flag.
QStringList UpdaterArguments(const QString &version, const QString &updater,
                             const QString &updateLocation);

// Starts the updater detached; false when it is missing or could not start.
bool StartUpdater(const QString &version, const QString &updateLocation);

} // namespace shell
} // namespace quillmark
