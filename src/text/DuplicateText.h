#pragma once

#include "text/TextCharRecord.h"

namespace quillmark {

// Removes characters drawn again on top of themselves (the same text at nearly the same place
// and size), as producers do to fake bold or shadows. Left in, each copy would become a line of
// its own and push the page's text down. Keeps the first copy; runs in linear time.
void RemoveDuplicateCharacters(CharacterList &records);

} // namespace quillmark
