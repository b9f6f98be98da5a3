// The run-time error a failed file operation is reported with, by the errno
// it left: what the stop's "Runtime error NNN" and the exit status say.

#include "console/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace console {
namespace {

struct ErrnoCase {
  const char* name;
  int errnoValue;
  RuntimeError error;
};

TEST(ErrorFromErrno, GivesEachFailureItsRuntimeError) {
  const ErrnoCase cases[] = {
      {"ENOENT", ENOENT, FileNotFound},       {"ENOTDIR", ENOTDIR, PathNotFound},
      {"EACCES", EACCES, AccessDenied},       {"EPERM", EPERM, AccessDenied},
      {"EROFS", EROFS, AccessDenied},         {"EISDIR", EISDIR, AccessDenied},
      {"EMFILE", EMFILE, TooManyOpenFiles},   {"ENFILE", ENFILE, TooManyOpenFiles},
      {"ENOSPC", ENOSPC, DiskWriteError},     {"EDQUOT", EDQUOT, DiskWriteError},
      {"ENOMEM", ENOMEM, OutOfMemory},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(ErrorFromErrno(c.errnoValue, DiskReadError), c.error) << c.name;
  }
}

// Any other failure is the operation's own error: a read's, a write's.
TEST(ErrorFromErrno, GivesAnyOtherFailureTheCallersError) {
  for (int errnoValue : {EIO, EFBIG, ELOOP, EINVAL, 0}) {
    EXPECT_EQ(ErrorFromErrno(errnoValue, DiskReadError), DiskReadError) << errnoValue;
    EXPECT_EQ(ErrorFromErrno(errnoValue, DiskWriteError), DiskWriteError) << errnoValue;
  }
}

}  // namespace
}  // namespace console
