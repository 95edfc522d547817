/*
 * Reads the installed family names from fontconfig into plain strings and builds the process's
 * font list from them, with smart pointers freeing the fontconfig objects on early returns too.
 */
#include "writer/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace quillmark {

namespace {

struct PatternDeleter {
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet *objects) const { FcObjectSetDestroy(objects); }
};
struct FontSetDeleter {
    void operator()(FcFontSet *fonts) const { FcFontSetDestroy(fonts); }
};

} // namespace

std::vector<std::string> ListFontconfigFamilies() {
    std::vector<std::string> families;
    // An empty pattern matches every font.
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, static_cast<const char *>(nullptr)));
    if (!pattern || !objects)
        return families;
    // Asking for the family alone makes fontconfig merge faces that share all their names.
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return families;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8 *family = nullptr;
        // A face can have several family names: n rises until a lookup fails. The pattern owns the
        // string, so it is copied before the set is freed.
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch;
             ++n)
            families.emplace_back(reinterpret_cast<const char *>(family));
    }
    return families;
}

InstalledFontList CollectInstalledFonts() {
    return InstalledFontList(ListFontconfigFamilies());
}

const InstalledFontList &SystemInstalledFonts() {
    // Fonts installed after the first call stay unseen until the process restarts.
    static const InstalledFontList fonts = CollectInstalledFonts();
    return fonts;
}

} // namespace quillmark
