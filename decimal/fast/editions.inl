#pragma once

// The public operations of decarith.h: the text-level steps (steps.inl) over
// the fast engine. Included by limb_edition.cpp and digit_edition.cpp beside
// it, which instantiate them, so that each program links only its own
// edition.

#include "decimal/decarith.h"
#include "decimal/fast/fast_engine.h"
#include "decimal/steps.inl"

namespace decarith {

template <Edition E>
ShortText PLUS(ShortText first, ShortText second, bool KnownValid) {
  return steps::PLUS<E, FastEngine>(first, second, KnownValid);
}
template <Edition E>
ShortText MINUS(ShortText first, ShortText second, bool KnownValid) {
  return steps::MINUS<E, FastEngine>(first, second, KnownValid);
}
template <Edition E>
ShortText TIMES(ShortText first, ShortText second, bool KnownValid) {
  return steps::TIMES<E, FastEngine>(first, second, KnownValid);
}
template <Edition E>
ShortText DIVIDE(ShortText dividend, ShortText divisor, bool KnownValid, bool IntegerOnly) {
  return steps::DIVIDE<E, FastEngine>(dividend, divisor, KnownValid, IntegerOnly);
}
template <Edition E>
ShortText FAC(ShortText x) {
  return steps::FAC<E, FastEngine>(x);
}

}  // namespace decarith
