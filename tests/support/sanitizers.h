#pragma once

// Whether the test runs under AddressSanitizer, which GCC and clang tell in
// different ways: a few tests cannot run under it (a small address-space
// limit), meet its own handler (a fault) or run fewer calls.

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitizer = true;
#else
inline constexpr bool AddressSanitizer = false;
#endif
#else
inline constexpr bool AddressSanitizer = false;
#endif

}  // namespace testing_support
