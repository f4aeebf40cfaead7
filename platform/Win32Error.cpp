/*
 * Maps POSIX errno values onto the Win32 error numbers declared in the header, so failures are
 * reported in the numbering the programs show.
 */
#include "platform/Win32Error.h"

#include <cerrno>

unsigned long Win32ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        // Several errno values share one number, so the mapping cannot be reversed: EACCES and
        // EPERM both give ERROR_ACCESS_DENIED.
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case ESPIPE:
            return ERROR_SEEK;
        case EIO:
            return ERROR_READ_FAULT;
        // A busy executable file is reported as a sharing violation.
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EPIPE:
            return ERROR_BROKEN_PIPE;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case EBUSY:
            return ERROR_BUSY;
        case EISDIR:
            return ERROR_DIRECTORY;
        case ENOTSUP:
            return ERROR_NOT_SUPPORTED;
        case ETIMEDOUT:
            return ERROR_TIMEOUT;
        // Any errno not listed, negative values included, falls through to ERROR_INVALID_FUNCTION.
        default:
            return ERROR_INVALID_FUNCTION;
    }
}
