// A locale with a two-byte decimal point (ps_AF.UTF-8), made with localedef for LOCPATH.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

// A locale whose decimal point is no single byte: Pashto (Afghanistan)
// writes U+066B, two bytes in UTF-8.
inline constexpr const char* MultiByteDecimalPointLocale = "ps_AF.UTF-8";

// Makes MultiByteDecimalPointLocale from the system's locale sources into
// `directory`, for LOCPATH (none need be installed). Empty when it is made;
// otherwise why it could not be.
inline std::string GenerateMultiByteDecimalPointLocale(const std::filesystem::path& directory) {
  std::filesystem::path made = directory / MultiByteDecimalPointLocale;
  std::string command = "localedef -i ps_AF -f UTF-8 '" + made.string() + "' >/dev/null 2>&1";
  int status = std::system(command.c_str());
  if (std::filesystem::exists(made / "LC_NUMERIC")) return {};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "localedef is not installed";
  return "localedef could not make ps_AF.UTF-8 (are the locale sources in /usr/share/i18n?)";
}

}  // namespace testing_support
