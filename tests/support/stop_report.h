// Whether a screen row holds the stop report of a run-time error.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// True when a screen row holds the stop report for `code`:
// "Runtime error NNN at UUUU:LLLL." with hexadecimal UUUU and LLLL, then blanks.
inline bool IsStopReport(std::string_view row, int code) {
  std::string head = "Runtime error " + std::string(code < 100 ? "0" : "") +
                     std::string(code < 10 ? "0" : "") + std::to_string(code) + " at ";
  if (row.substr(0, head.size()) != head) return false;
  row.remove_prefix(head.size());
  auto hex = [](std::string_view digits) {
    if (digits.size() != 4) return false;
    for (char digit : digits) {
      if (!std::isxdigit(static_cast<unsigned char>(digit)) ||
          std::islower(static_cast<unsigned char>(digit))) {
        return false;
      }
    }
    return true;
  };
  if (row.size() < 10 || !hex(row.substr(0, 4)) || row[4] != ':' || !hex(row.substr(5, 4)) ||
      row[9] != '.') {
    return false;
  }
  return row.substr(10).find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace testing_support
