/*
 * Turns a built package folder into the .docx. FinishPackage zips the folder under a temporary
 * name in the result folder, makes sure no other program has the target open, then renames the
 * archive onto it. When a step fails, it tries to remove the temporary archive and returns an
 * empty path with either a warning (target in use) or an error.
 */
#include "engine/PackageFinish.h"

#include "engine/ZipArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace quillmark {

std::string FileInUseWarning(const fs::path &target) {
    return target.string() + "\nCan't access,please check whether the file has opened yet!\n" +
           "If it is true,please close the file first";
}

bool IsFileInUse(const fs::path &file) {
    const std::string name = file.filename().string();
    const fs::path folder = file.parent_path();
    std::error_code ec;
    // LibreOffice writes ".~lock.NAME#", Word "~$NAME" (with the first two letters dropped when
    // the name is long).
    if (fs::exists(folder / (".~lock." + name + "#"), ec) || fs::exists(folder / ("~$" + name), ec))
        return true;
    // For report.docx this looks for ~$port.docx.
    if (name.size() > 2 && fs::exists(folder / ("~$" + name.substr(2)), ec))
        return true;
    // Opened without O_CREAT or O_TRUNC, so the probe neither creates the file nor changes what it
    // holds.
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    // Only a refusal to write counts as in use; other errors, such as a missing file, do not.
    if (fd < 0)
        return errno == EACCES || errno == EPERM || errno == ETXTBSY || errno == EBUSY ||
               errno == EROFS;
    ::close(fd);
    return false;
}

FinishResult FinishPackage(const PackageFolders &folders,
                           const std::vector<DeflatedPart> &deflated) {
    FinishResult result;
    const fs::path archivePath = folders.resultFolder / "tmp.zip";
    std::error_code ec;

    ZipArchive archive;
    const bool ok = archive.Create(archivePath) &&
                    archive.AddFolder(folders.packageFolder, deflated) && archive.Close();
    if (!ok) {
        fs::remove(archivePath, ec);
        result.error =
            archive.Error().empty() ? "cannot write " + archivePath.string() : archive.Error();
        return result;
    }

    const fs::path target = folders.resultFolder / (folders.baseName + ".docx");
    if (fs::exists(target, ec) && IsFileInUse(target)) {
        fs::remove(archivePath, ec);
        result.warning = FileInUseWarning(target);
        return result;
    }
    // Both names are in the same folder, so the rename replaces an earlier .docx in one step, with
    // no half-written document in between.
    fs::rename(archivePath, target, ec);
    if (ec) {
        result.error = "cannot move the archive onto " + target.string() + ": " + ec.message();
        fs::remove(archivePath, ec);
        return result;
    }
    result.docx = target;
    return result;
}

} // namespace quillmark
