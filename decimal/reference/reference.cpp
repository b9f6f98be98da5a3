// The reference engine's operations in both editions.

#include "decimal/reference/reference.h"

#include "decimal/reference/reference_engine.h"

namespace decarith::reference {

// Binds the shared text-level steps to the reference engine: each operation passes its operands
// unchanged to a steps template, which gets ReferenceEngine as a type argument and so calls its
// digit routines directly. The explicit instantiations then emit the templates for both editions,
// and the two tables collect their addresses for callers.
template <Edition E>
ShortText PLUS(ShortText first, ShortText second, bool KnownValid) {
  return steps::PLUS<E, ReferenceEngine<E>>(first, second, KnownValid);
}
template <Edition E>
ShortText MINUS(ShortText first, ShortText second, bool KnownValid) {
  return steps::MINUS<E, ReferenceEngine<E>>(first, second, KnownValid);
}
template <Edition E>
ShortText TIMES(ShortText first, ShortText second, bool KnownValid) {
  return steps::TIMES<E, ReferenceEngine<E>>(first, second, KnownValid);
}
template <Edition E>
ShortText DIVIDE(ShortText dividend, ShortText divisor, bool KnownValid, bool IntegerOnly) {
  return steps::DIVIDE<E, ReferenceEngine<E>>(dividend, divisor, KnownValid, IntegerOnly);
}
template <Edition E>
ShortText FAC(ShortText x) {
  return steps::FAC<E, ReferenceEngine<E>>(x);
}

// Passes x as both factors with KnownValid false, so nothing is promised about the operand. Only
// the limb edition has this operation.
ShortText SQUARE(ShortText x) {
  return steps::TIMES<Edition::Limb, ReferenceEngine<Edition::Limb>>(x, x, false);
}
ShortText ROOT(ShortText x) { return steps::ROOT<ReferenceEngine<Edition::Limb>>(x); }

// The header only declares these templates, so other translation units link against the
// instantiations here.
template ShortText PLUS<Edition::Limb>(ShortText, ShortText, bool);
template ShortText MINUS<Edition::Limb>(ShortText, ShortText, bool);
template ShortText TIMES<Edition::Limb>(ShortText, ShortText, bool);
template ShortText DIVIDE<Edition::Limb>(ShortText, ShortText, bool, bool);
template ShortText FAC<Edition::Limb>(ShortText);

template ShortText PLUS<Edition::Digit>(ShortText, ShortText, bool);
template ShortText MINUS<Edition::Digit>(ShortText, ShortText, bool);
template ShortText TIMES<Edition::Digit>(ShortText, ShortText, bool);
template ShortText DIVIDE<Edition::Digit>(ShortText, ShortText, bool, bool);
template ShortText FAC<Edition::Digit>(ShortText);

}  // namespace decarith::reference

namespace decarith {

// Entries are matched by position. PLUS, MINUS and TIMES share one signature, so swapping them
// would still compile.
const OperationTable ReferenceLimbTable = {
    &reference::PLUS<Edition::Limb>,   &reference::MINUS<Edition::Limb>,
    &reference::TIMES<Edition::Limb>,  &reference::DIVIDE<Edition::Limb>,
    &reference::FAC<Edition::Limb>,    &reference::SQUARE,
    &reference::ROOT};
// The last two slots are null because SQUARE and ROOT have no digit edition; test them before
// calling.
const OperationTable ReferenceDigitTable = {
    &reference::PLUS<Edition::Digit>,  &reference::MINUS<Edition::Digit>,
    &reference::TIMES<Edition::Digit>, &reference::DIVIDE<Edition::Digit>,
    &reference::FAC<Edition::Digit>,   nullptr,
    nullptr};

}  // namespace decarith
