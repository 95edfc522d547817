#pragma once

#include <filesystem>

namespace quillmark {

// Writes the template parts and the package relationships into a new package folder.
// Returns 0, or -1 when _rels/.rels cannot be created; other parts that cannot be written are
// skipped (the zip then lacks them, which the package check will name).
int WritePackageTemplates(const std::filesystem::path &packageFolder);

// Adds the image types to [Content_Types].xml. Returns false when the part could not be saved again
// (a full disk may have left it cut short); a part that does not parse is left as it is.
bool ExtendContentTypes(const std::filesystem::path &packageFolder);

// Turns spelling and grammar checks off for the whole document (a document default), for text
// written a character per run, which a checker would mark throughout. Returns false as
// ExtendContentTypes does.
bool TurnOffProofing(const std::filesystem::path &packageFolder);

} // namespace quillmark
