#pragma once

#include "writer/FontNameMapping.h"

#include <string>
#include <vector>

namespace quillmark {

// Every family name fontconfig reports for the installed faces, localized and typographic
// subfamily names included, in fontconfig's order and with repeats.
std::vector<std::string> ListFontconfigFamilies();

// A fresh installed font list built from fontconfig's families.
InstalledFontList CollectInstalledFonts();

// The process's installed font list, shared by the desktop program and the command line: built
// from fontconfig on first use (thread-safe), then only read.
const InstalledFontList &SystemInstalledFonts();

} // namespace quillmark
