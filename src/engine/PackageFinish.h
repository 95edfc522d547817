#pragma once

#include "engine/PackageFolders.h"
#include "engine/PartDeflater.h"

#include <string>
#include <vector>

namespace quillmark {

// What finishing a package gave: the .docx path, or an empty path and the reason.
struct FinishResult {
    fs::path docx;
    // Set when the target is open in another program: the text of the "Warning" message.
    std::string warning;
    // Set for every other failure: what went wrong, naming the file.
    std::string error;
};

inline constexpr const char *kWarningCaption = "Warning";

// The "Warning" text shown when the target .docx is open in another program.
std::string FileInUseWarning(const fs::path &target);

// True when another program holds the file: it cannot be opened for writing, or an office
// suite's lock file stands beside it.
bool IsFileInUse(const fs::path &file);

// Zips the package folder into <result>/tmp.zip and moves it onto <result>/<base>.docx. An
// earlier .docx is replaced in one step, or left untouched when anything fails. Parts already
// deflated are stored from their streams.
FinishResult FinishPackage(const PackageFolders &folders,
                           const std::vector<DeflatedPart> &deflated = {});

} // namespace quillmark
