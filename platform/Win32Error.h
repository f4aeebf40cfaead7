#pragma once
// The Win32 error numbers that the programs expose (in status texts, message boxes and task errors),
// and the mapping of POSIX errno values onto them.

constexpr unsigned long ERROR_SUCCESS = 0;
constexpr unsigned long ERROR_INVALID_FUNCTION = 1;
constexpr unsigned long ERROR_FILE_NOT_FOUND = 2;
constexpr unsigned long ERROR_PATH_NOT_FOUND = 3;
constexpr unsigned long ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr unsigned long ERROR_ACCESS_DENIED = 5;
constexpr unsigned long ERROR_INVALID_HANDLE = 6;
constexpr unsigned long ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr unsigned long ERROR_OUTOFMEMORY = 14;
constexpr unsigned long ERROR_WRITE_PROTECT = 19;
constexpr unsigned long ERROR_NOT_READY = 21;
constexpr unsigned long ERROR_SEEK = 25;
constexpr unsigned long ERROR_WRITE_FAULT = 29;
constexpr unsigned long ERROR_READ_FAULT = 30;
constexpr unsigned long ERROR_SHARING_VIOLATION = 32;
constexpr unsigned long ERROR_LOCK_VIOLATION = 33;
constexpr unsigned long ERROR_HANDLE_EOF = 38;
constexpr unsigned long ERROR_HANDLE_DISK_FULL = 39;
constexpr unsigned long ERROR_NOT_SUPPORTED = 50;
constexpr unsigned long ERROR_FILE_EXISTS = 80;
constexpr unsigned long ERROR_INVALID_PARAMETER = 87;
constexpr unsigned long ERROR_BROKEN_PIPE = 109;
constexpr unsigned long ERROR_BUFFER_OVERFLOW = 111;
constexpr unsigned long ERROR_DISK_FULL = 112;
constexpr unsigned long ERROR_INSUFFICIENT_BUFFER = 122;
constexpr unsigned long ERROR_INVALID_NAME = 123;
constexpr unsigned long ERROR_DIR_NOT_EMPTY = 145;
constexpr unsigned long ERROR_BUSY = 170;
constexpr unsigned long ERROR_ALREADY_EXISTS = 183;
constexpr unsigned long ERROR_FILENAME_EXCED_RANGE = 206;
constexpr unsigned long ERROR_NO_MORE_ITEMS = 259;
constexpr unsigned long ERROR_DIRECTORY = 267;
constexpr unsigned long ERROR_NO_TOKEN = 1008;
constexpr unsigned long ERROR_NOT_ALL_ASSIGNED = 1300;
constexpr unsigned long ERROR_TIMEOUT = 1460;

// The Win32 number closest to a POSIX errno value; ERROR_INVALID_FUNCTION for values without one.
unsigned long Win32ErrorFromErrno(int error);
