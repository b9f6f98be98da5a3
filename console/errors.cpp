/*
 * Turns the errno of a failed file operation into a reported code; several values share one, and
 * an unlisted value gives the caller's `otherwise`.
 */
#include "console/errors.h"

#include <cerrno>

namespace console {

RuntimeError ErrorFromErrno(int errnoValue, RuntimeError otherwise) {
  switch (errnoValue) {
    case ENOENT: return FileNotFound;
    case ENOTDIR: return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return AccessDenied;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return DiskWriteError;
    case ENOMEM: return OutOfMemory;
    default: return otherwise;
  }
}

}  // namespace console
