#pragma once

#include "graphics/PageGraphic.h"

#include <QImage>

#include <filesystem>
#include <string>

namespace quillmark {

class CMarkup;
class RelationshipsPart;

// True for an image record that becomes a picture: not a path, not a merged mask, with a frame.
bool IsPicture(const PageGraphic &graphic);

// Gives every picture of the page its relationship id ("rID" + page × 10000 + list position,
// another unique id when that one is taken or the position passes 9999), adds the image
// relationships to the package's relationships, and writes each picture's file once: into its
// page folder and, as a hard link or a copy, into word/media. Pictures whose file cannot be
// made, or all of them when the relationships could not be read, get no id and are not written.
// The pixels are released afterwards.
void WriteRelationshipsAndMedia(GraphicsList &graphics, int pageNumber,
                                const std::filesystem::path &packageFolder,
                                RelationshipsPart &relationships);

// The VML style of a picture: absolute position on the page, size, rotation, flip, z-index.
std::string PictureStyle(const PageGraphic &picture);

// One floating picture run after the builder's current element; leaves the builder on it.
void WritePictureRun(CMarkup &xml, const PageGraphic &picture);

// With the builder on an element inside the page's graphics paragraph: numbers the z-indexes in
// drawing order (base + list position), then adds one run per picture and per path shape, and
// leaves the builder on the last run added.
void WriteGraphicsRuns(CMarkup &xml, GraphicsList &graphics);

} // namespace quillmark
