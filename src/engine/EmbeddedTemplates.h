#pragma once

#include <cstddef>

namespace quillmark {

// One template part carried inside the program, byte for byte.
struct EmbeddedFile {
    const char *name;
    const unsigned char *data;
    std::size_t size;
};

// The template part stored under resources/templates/<name>, or null when there is none.
const EmbeddedFile *findEmbeddedTemplate(const char *name);

} // namespace quillmark
