/*
 * Keeps one XML part in memory: Load collects the Ids by scanning its raw text, Add extends both
 * the XML and that set, and Save writes only after an Add.
 */
#include "writer/RelationshipsPart.h"

namespace quillmark {

bool RelationshipsPart::Load(const std::filesystem::path &path) {
    path_ = path;
    ids_.clear();
    changed_ = false;
    // Leaves the cursor inside the root element, where Add appends.
    loaded_ =
        xml_.LoadFile(path) && xml_.ResetPosition() && xml_.FindElement() && xml_.EnterElement();
    if (!loaded_)
        return false;
    // The leading space keeps out longer attribute names that merely end in Id.
    static const std::string kKey = " Id=\"";
    const std::string &text = xml_.GetDoc();
    for (std::size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + 1)) {
        const std::size_t start = at + kKey.size();
        const std::size_t end = text.find('"', start);
        if (end == std::string::npos)
            break;
        ids_.insert(text.substr(start, end - start));
    }
    return true;
}

void RelationshipsPart::Add(const std::string &id, std::string_view type, std::string_view target) {
    xml_.AddElement("Relationship");
    xml_.SetAttribute("Id", id);
    xml_.SetAttribute("Type", type);
    xml_.SetAttribute("Target", target);
    ids_.insert(id);
    changed_ = true;
}

bool RelationshipsPart::Save() {
    if (!changed_)
        return true;
    if (!xml_.SaveFile(path_))
        return false;
    // Cleared only after a successful write, so a failed Save can be tried again.
    changed_ = false;
    return true;
}

} // namespace quillmark
