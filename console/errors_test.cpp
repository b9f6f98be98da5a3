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
  int error;  // the number the report shows and the status
};

TEST(ErrorFromErrno, GivesEachFailureItsRuntimeError) {
  const ErrnoCase cases[] = {
      {"ENOENT", ENOENT, 2},   {"ENOTDIR", ENOTDIR, 3}, {"EACCES", EACCES, 5},
      {"EPERM", EPERM, 5},     {"EROFS", EROFS, 5},     {"EISDIR", EISDIR, 5},
      {"EMFILE", EMFILE, 4},   {"ENFILE", ENFILE, 4},   {"ENOSPC", ENOSPC, 101},
      {"EDQUOT", EDQUOT, 101}, {"ENOMEM", ENOMEM, 203},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(ErrorFromErrno(c.errnoValue, DiskReadError), c.error) << c.name;
  }
}

// Any other failure is the operation's own error: a read's, a write's.
TEST(ErrorFromErrno, GivesAnyOtherFailureTheCallersError) {
  for (int errnoValue : {EIO, EFBIG, ELOOP, EINVAL, 0}) {
    EXPECT_EQ(ErrorFromErrno(errnoValue, DiskReadError), 100) << errnoValue;
    EXPECT_EQ(ErrorFromErrno(errnoValue, DiskWriteError), 101) << errnoValue;
  }
}

}  // namespace
}  // namespace console
