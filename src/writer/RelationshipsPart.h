#pragma once

#include "writer/CMarkup.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace quillmark {

// word/_rels/document.xml.rels of a package: read once, grown in memory as pages add their
// pictures, and written once when the package is finished. Reading and writing it for every page
// cost time in proportion to the pictures before that page.
class RelationshipsPart {
public:
    // Reads the part the package templates wrote. False when it cannot be read or has no root.
    bool Load(const std::filesystem::path &path);
    bool Loaded() const { return loaded_; }

    // True when a relationship (of the template or added) has this Id.
    bool Taken(const std::string &id) const { return ids_.count(id) != 0; }
    // Appends a relationship; the caller keeps Ids unique.
    void Add(const std::string &id, std::string_view type, std::string_view target);

    // Writes the part back when anything was added. False when it could not be written.
    bool Save();
    const std::filesystem::path &Path() const { return path_; }

private:
    std::filesystem::path path_;
    CMarkup xml_;
    std::set<std::string> ids_;
    bool loaded_ = false;
    bool changed_ = false;
};

} // namespace quillmark
