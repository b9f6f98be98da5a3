// The limb edition: four digits per 32-bit element, all seven operations.

#include "decimal/operations.inl"

namespace decarith {

template ShortText PLUS<Edition::Limb>(ShortText, ShortText, bool);
template ShortText MINUS<Edition::Limb>(ShortText, ShortText, bool);
template ShortText TIMES<Edition::Limb>(ShortText, ShortText, bool);
template ShortText DIVIDE<Edition::Limb>(ShortText, ShortText, bool, bool);
template ShortText FAC<Edition::Limb>(ShortText);

ShortText SQUARE(ShortText x) { return TIMES<Edition::Limb>(x, x, false); }

}  // namespace decarith
