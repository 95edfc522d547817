#pragma once

#include <string>

namespace quillmark {

// Sets up Poppler's process-wide state once: its global parameters (which find poppler-data for
// CJK character maps), a quiet error channel, and the colour profiles that GfxState creates
// lazily without a lock, and Qt's image plugins. Call it on the main thread before workers start
// (later calls from any thread do nothing).
void EnsurePopplerRuntime();

// The last diagnostic Poppler reported on this thread since the last call to
// TakePopplerDiagnostic(), e.g. "Couldn't open file '...': No such file or directory".
std::string TakePopplerDiagnostic();

} // namespace quillmark
