// Pictures of a page: their files, their relationships and their VML runs.
#include "graphics/PictureWriter.h"
#include "graphics/PngEncoding.h"

#include "graphics/ShapeWriter.h"
#include "writer/CMarkup.h"
#include "writer/MarkupFragment.h"
#include "writer/RelationshipsPart.h"
#include "writer/WordUnits.h"

#include <Error.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr const char *kImageRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// Relationship ids of a page are page × 10000 + list position while the position stays below.
constexpr int kIdsPerPage = 10000;
std::string UniqueId(const RelationshipsPart &taken, int pageNumber, std::size_t position) {
    std::string id;
    if (position < static_cast<std::size_t>(kIdsPerPage) && pageNumber >= 0 &&
        pageNumber < std::numeric_limits<int>::max() / kIdsPerPage - 1)
        id = "rID" + std::to_string(pageNumber * kIdsPerPage + static_cast<int>(position));
    if (id.empty() || taken.Taken(id)) {
        // Past 9999 pictures the numbers would run into the next page's: a form of its own.
        const std::string base =
            "rIDp" + std::to_string(pageNumber) + "n" + std::to_string(position);
        id = base;
        for (int k = 2; taken.Taken(id); ++k)
            id = base + "_" + std::to_string(k);
    }
    return id;
}

bool WriteBytes(const fs::path &path, const std::string &bytes) {
    std::error_code ec;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Writes the picture's file into its page folder and into the package; false when the package
// copy could not be made.
bool WriteMedia(const PageGraphic &picture, const std::string &bytes, const fs::path &media) {
    const bool pageCopy = WriteBytes(picture.filePath, bytes);
    if (!pageCopy) {
        const std::string path = picture.filePath.string();
        error(errIO, -1, "Couldn't open image file '{0:s}'", path.c_str());
    }
    std::error_code ec;
    fs::create_directories(media.parent_path(), ec);
    fs::remove(media, ec);
    if (pageCopy) {
        fs::create_hard_link(picture.filePath, media, ec);
        if (!ec)
            return true;
    }
    return WriteBytes(media, bytes);
}

} // namespace

bool IsPicture(const PageGraphic &graphic) {
    return !graphic.isPath && !graphic.masked && graphic.frameWidth > 0 &&
           graphic.frameHeight > 0 && std::isfinite(graphic.frameX) &&
           std::isfinite(graphic.frameY) && std::isfinite(graphic.frameWidth) &&
           std::isfinite(graphic.frameHeight);
}

void WriteRelationshipsAndMedia(GraphicsList &graphics, int pageNumber,
                                const fs::path &packageFolder, RelationshipsPart &relationships) {
    if (!relationships.Loaded())
        return;
    const fs::path mediaFolder = packageFolder / "word" / "media";
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        PageGraphic &picture = *graphics[i];
        picture.relationshipId.clear();
        if (!IsPicture(picture) || picture.fileName.empty())
            continue;
        const std::string bytes =
            picture.jpegData.empty() ? EncodePng(picture.image) : picture.jpegData;
        if (bytes.empty() || !WriteMedia(picture, bytes, mediaFolder / picture.fileName))
            continue;
        picture.relationshipId = UniqueId(relationships, pageNumber, i);
        relationships.Add(picture.relationshipId, kImageRelationshipType,
                          "media/" + picture.fileName);
        picture.image = QImage();
        picture.jpegData.clear();
    }
}

std::string PictureStyle(const PageGraphic &picture) {
    std::string style = "position:absolute;margin-left:" + FixedNumber(picture.frameX, 2) +
                        "pt;margin-top:" + FixedNumber(picture.frameY, 2) +
                        "pt;width:" + FixedNumber(picture.frameWidth, 2) +
                        "pt;height:" + FixedNumber(picture.frameHeight, 2) + "pt;";
    if (picture.rotation > 0 && std::isfinite(picture.rotation))
        // Rounded, not truncated: 269.9999 from a quarter turn must stay 270.
        style += "rotation:" + std::to_string(std::lround(picture.rotation)) + ";";
    if (picture.flip)
        style += "flip:y;";
    style += "z-index:" + std::to_string(picture.zIndex) +
             ";mso-position-horizontal-relative:page;mso-position-vertical-relative:page";
    return style;
}

void AppendPictureRun(MarkupFragment &out, const PageGraphic &picture) {
    // The picture sits in a group of its own, placed as the path shapes are: LibreOffice stacks
    // bare pictures under every shape whatever their z-index, groups by their z-index.
    const long width = std::max(1L, std::lround(std::clamp(picture.frameWidth * 20, 0.0, 2e9)));
    const long height = std::max(1L, std::lround(std::clamp(picture.frameHeight * 20, 0.0, 2e9)));
    const std::string size = std::to_string(width) + "," + std::to_string(height);
    OpenGroupRun(out, size, "0,0", PictureStyle(picture));
    out.Start("v:shape")
        .Attribute("type", "#_x0000_t75")
        .Attribute("style", "position:absolute;left:0;top:0;width:" + std::to_string(width) +
                                ";height:" + std::to_string(height))
        // No border and no fill: LibreOffice would otherwise frame the picture and fill what its
        // transparency should let through.
        .Attribute("stroked", "f")
        .Attribute("filled", "f")
        .Open();
    out.Start("v:imagedata")
        .Attribute("o:title", picture.fileName)
        .Attribute("r:id", picture.relationshipId)
        .End();
    out.Close();
    CloseGroupRun(out);
}

void WritePictureRun(CMarkup &xml, const PageGraphic &picture) {
    MarkupFragment run;
    AppendPictureRun(run, picture);
    xml.AddSubDoc(run);
}

void WriteGraphicsRuns(CMarkup &xml, GraphicsList &graphics) {
    for (std::size_t i = 0; i < graphics.size(); ++i)
        graphics[i]->zIndex += static_cast<int>(i);
    MarkupFragment runs;
    for (const auto &graphic : graphics) {
        if (graphic->masked)
            continue;
        if (graphic->isPath)
            AppendShapeRun(runs, *graphic);
        else if (IsPicture(*graphic) && !graphic->relationshipId.empty())
            AppendPictureRun(runs, *graphic);
    }
    if (!runs.empty())
        xml.AddSubDoc(runs);
}

} // namespace quillmark
