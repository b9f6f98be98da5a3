// The limb edition over the fast engine: all seven operations.

#include "decimal/fast/editions.inl"

namespace decarith {

template ShortText PLUS<Edition::Limb>(ShortText, ShortText, bool);
template ShortText MINUS<Edition::Limb>(ShortText, ShortText, bool);
template ShortText TIMES<Edition::Limb>(ShortText, ShortText, bool);
template ShortText DIVIDE<Edition::Limb>(ShortText, ShortText, bool, bool);
template ShortText FAC<Edition::Limb>(ShortText);

ShortText SQUARE(ShortText x) { return TIMES<Edition::Limb>(x, x, false); }
ShortText ROOT(ShortText x) { return steps::ROOT<FastEngine>(x); }

}  // namespace decarith
