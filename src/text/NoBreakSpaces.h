#pragma once

#include "text/TextCharRecord.h"

namespace quillmark {

// Some producers write every word space of a page as a no-break space. Where a page has more of
// them than plain spaces they are its word spaces, and become plain ones: text set in flowing
// paragraphs would otherwise break only at the few plain spaces, and set longer than the PDF's.
// A page whose no-break spaces are few keeps them ("10 kg", "Fig. 1").
void ReadNoBreakSpacesAsWordSpaces(CharacterList &records);

} // namespace quillmark
