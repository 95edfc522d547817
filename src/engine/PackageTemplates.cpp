/*
 * Fills a new package folder with the fixed parts of a .docx and adjusts two of them.
 * WritePackageTemplates copies the parts from the data built into the program; ExtendContentTypes
 * and TurnOffProofing then load a written part, add elements and save it in place. They must run
 * after the copying, which truncates each file and would undo their changes.
 */
#include "engine/PackageTemplates.h"

#include "engine/EmbeddedTemplates.h"
#include "writer/CMarkup.h"

#include <fstream>
#include <system_error>

namespace quillmark {
namespace fs = std::filesystem;

namespace {

struct TemplatePart {
    const char *resource; // file under resources/templates
    const char *part;     // path inside the package
};

// Written in this order, _rels/.rels last; a part that cannot be written (a full disk) fails the
// whole package, which would otherwise open as a damaged document.
const TemplatePart kTemplateParts[] = {
    {"content-types.xml", "[Content_Types].xml"},
    {"app.xml", "docProps/app.xml"},
    {"core.xml", "docProps/core.xml"},
    {"document.xml.rels", "word/_rels/document.xml.rels"},
    {"theme1.xml", "word/theme/theme1.xml"},
    {"document.xml", "word/document.xml"},
    {"endnotes.xml", "word/endnotes.xml"},
    {"footnotes.xml", "word/footnotes.xml"},
    {"settings.xml", "word/settings.xml"},
    {"styles.xml", "word/styles.xml"},
    {"webSettings.xml", "word/webSettings.xml"},
};

bool writeTemplate(const fs::path &target, const char *resource) {
    const EmbeddedFile *file = findEmbeddedTemplate(resource);
    if (!file)
        return false;
    // The error is not looked at here: if the folder is missing, opening the file below fails and
    // reports it.
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char *>(file->data), static_cast<std::streamsize>(file->size));
    // Closing flushes the buffer, so a full disk shows in the stream's state only after this;
    // testing earlier could miss it.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int WritePackageTemplates(const fs::path &packageFolder) {
    bool ok = true;
    // The write stands before `&& ok`, so the remaining parts are still written after one has
    // failed, while the failure is remembered.
    for (const TemplatePart &part : kTemplateParts)
        ok = writeTemplate(packageFolder / part.part, part.resource) && ok;
    // Written even when an earlier part failed; the result is 0 only if this part and all the
    // others succeeded.
    return writeTemplate(packageFolder / "_rels" / ".rels", "package.rels") && ok ? 0 : -1;
}

bool ExtendContentTypes(const fs::path &packageFolder) {
    const fs::path path = packageFolder / "[Content_Types].xml";
    CMarkup xml;
    // A part that cannot be loaded counts as success and is not touched; false is kept for a
    // failed save.
    if (!xml.LoadFile(path))
        return true;
    xml.ResetPosition();
    if (!xml.FindElement("Types") || !xml.EnterElement())
        return true;
    // image/jpeg is the registered type; "image/jpg" makes strict readers refuse the package.
    xml.AddElement("Default");
    xml.SetAttribute("Extension", "jpg");
    xml.SetAttribute("ContentType", "image/jpeg");
    xml.AddElement("Default");
    xml.SetAttribute("Extension", "png");
    xml.SetAttribute("ContentType", "image/png");
    xml.LeaveElement();
    return xml.SaveFile(path);
}

bool TurnOffProofing(const fs::path &packageFolder) {
    const fs::path path = packageFolder / "word" / "styles.xml";
    CMarkup xml;
    if (!xml.LoadFile(path))
        return true;
    xml.ResetPosition();
    // Walks down one level per name, entering each element before the next is sought in it. If a
    // level is missing, the file is left unsaved and unchanged.
    for (const char *step : {"w:styles", "w:docDefaults", "w:rPrDefault", "w:rPr"})
        if (!xml.FindElement(step) || !xml.EnterElement())
            return true;
    xml.AddElement("w:noProof");
    return xml.SaveFile(path);
}

} // namespace quillmark
