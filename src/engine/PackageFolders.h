#pragma once

#include <filesystem>
#include <string>

namespace quillmark {

namespace fs = std::filesystem;

// The folders of one conversion: <base folder>/<base
// name>/{~QuillmarkFiles,PdfTransResult,PdfImages}.
struct PackageFolders {
    std::string baseName; // the PDF's file name without its last extension
    fs::path workFolder;
    fs::path packageFolder; // the package parts while the document is built; removed at the end
    fs::path resultFolder;  // tmp.zip while zipping, then the finished .docx
    fs::path imageFolder;   // page images
};

inline constexpr const char *kPackageFolderName = "~QuillmarkFiles";
inline constexpr const char *kResultFolderName = "PdfTransResult";
inline constexpr const char *kImageFolderName = "PdfImages";

// The PDF's name without its last extension; a name with no dot (or nothing before it) is
// kept whole, so the result is never a nameless ".docx"; so is a name whose base would be "." or
// "..", which as a folder would point outside the output folder.
std::string PdfBaseName(const fs::path &pdfPath);

// Computes the folders; an output folder that is empty (or only blanks) puts the work folder
// beside the PDF.
PackageFolders ComputePackageFolders(const fs::path &pdfPath, const std::string &outputFolder);

// Creates the package, result and image folders with every missing parent. On failure returns
// false and describes the cause in `error`.
bool CreatePackageFolders(const PackageFolders &folders, std::string &error);

// Removes a folder with everything in it; nothing happens for an empty path.
void RemovePackageFolder(const fs::path &folder);

} // namespace quillmark
