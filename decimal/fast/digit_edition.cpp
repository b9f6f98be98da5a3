// The digit edition over the fast engine: no SQUARE and no ROOT.

#include "decimal/fast/editions.inl"

namespace decarith {

template ShortText PLUS<Edition::Digit>(ShortText, ShortText, bool);
template ShortText MINUS<Edition::Digit>(ShortText, ShortText, bool);
template ShortText TIMES<Edition::Digit>(ShortText, ShortText, bool);
template ShortText DIVIDE<Edition::Digit>(ShortText, ShortText, bool, bool);
template ShortText FAC<Edition::Digit>(ShortText);

}  // namespace decarith
