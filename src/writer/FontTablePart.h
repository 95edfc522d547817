#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace quillmark {

// word/fontTable.xml: every face the document's runs and paragraph marks name, with the family,
// pitch and script that let Word pick a stand-in of the same kind where the face is missing.
// Collected page by page, written once when the package is finished.
class FontTablePart {
public:
    void Add(std::string_view faceName);
    const std::set<std::string, std::less<>> &Names() const { return names_; }

    // The whole part, declaration included.
    std::string Markup() const;
    // False when the part could not be written.
    bool Save(const std::filesystem::path &path) const;

private:
    std::set<std::string, std::less<>> names_;
};

} // namespace quillmark
