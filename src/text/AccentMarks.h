#pragma once

#include "text/TextCharRecord.h"

namespace quillmark {

// Joins accents drawn as glyphs of their own over a letter (TeX sets a hat, tilde or vector
// arrow this way, in text and in formulas) to that letter as the combining mark: a run per
// character written one after the other would otherwise set the accent beside its letter. An
// accent joins the letter drawn just before or after it whose advance holds the accent's middle
// (the nearer middle when both do) and whose baseline is not above the accent's; the accent's
// record leaves the list.
void JoinAccentsToLetters(CharacterList &records);

} // namespace quillmark
