#pragma once

#include <QString>

namespace quillmark {

// The HTML user manual: installed under ../share/quillmark/manual/ beside the program's bin
// folder, or, when the program runs from a build tree, the source tree's docs/manual/.
// Returns an empty string when neither is there.
QString FindUserManual(const QString &applicationFolder);

} // namespace quillmark
