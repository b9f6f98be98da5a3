#pragma once

namespace console {

// The run-time error codes the programs report, in one place. A stop shows
// the code as three digits and exits with it as its status.
enum RuntimeError : int {
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  DiskReadError = 100,
  DiskWriteError = 101,
  FileNotOpen = 103,
  InvalidNumericFormat = 106,
  OutOfMemory = 203,
};

// What standard error says when memory runs out.
inline constexpr const char* OutOfMemoryReason = "out of memory";

// The code for a failed file operation, from the errno it left.
RuntimeError ErrorFromErrno(int errnoValue, RuntimeError otherwise);

}  // namespace console
