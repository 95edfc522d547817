/*
 * Works out where one conversion keeps its files, and creates and removes those folders.
 * ComputePackageFolders only does path arithmetic on the PDF's name and the wanted output folder;
 * the disk is touched by CreatePackageFolders, which must run before parts are written, and by
 * RemovePackageFolder.
 */
#include "engine/PackageFolders.h"

#include <system_error>

namespace quillmark {
namespace {

std::string trimBlanks(const std::string &text) {
    const char *blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace

std::string PdfBaseName(const fs::path &pdfPath) {
    const std::string name = pdfPath.filename().string();
    const std::size_t dot = name.rfind('.');
    // "report.v2.pdf" gives "report.v2", while ".pdf" stays ".pdf".
    if (dot == std::string::npos || dot == 0)
        return name;
    const std::string base = name.substr(0, dot);
    // "...pdf" would make ".." the work folder: the package would land beside the output folder.
    if (base == "." || base == "..")
        return name;
    return base;
}

PackageFolders ComputePackageFolders(const fs::path &pdfPath, const std::string &outputFolder) {
    PackageFolders folders;
    folders.baseName = PdfBaseName(pdfPath);
    const std::string trimmed = trimBlanks(outputFolder);
    // For in/a.pdf and a blank output folder the work folder is in/a. A bare a.pdf has an empty
    // parent, which makes the folders relative to the current directory.
    const fs::path baseFolder = trimmed.empty() ? pdfPath.parent_path() : fs::path(trimmed);
    folders.workFolder = baseFolder / folders.baseName;
    folders.packageFolder = folders.workFolder / kPackageFolderName;
    folders.resultFolder = folders.workFolder / kResultFolderName;
    folders.imageFolder = folders.workFolder / kImageFolderName;
    return folders;
}

bool CreatePackageFolders(const PackageFolders &folders, std::string &error) {
    for (const fs::path &folder :
         {folders.packageFolder, folders.resultFolder, folders.imageFolder}) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        // A folder that already exists is no error, so a second conversion can reuse it. On
        // failure the folders made so far stay.
        if (ec || !fs::is_directory(folder)) {
            error = "cannot create the folder " + folder.string() + ": " +
                    (ec ? ec.message() : std::string("a file of that name is in the way"));
            return false;
        }
    }
    return true;
}

void RemovePackageFolder(const fs::path &folder) {
    if (folder.empty())
        return;
    // Errors are swallowed: a folder that cannot be removed is left behind without a report.
    std::error_code ec;
    fs::remove_all(folder, ec);
}

} // namespace quillmark
