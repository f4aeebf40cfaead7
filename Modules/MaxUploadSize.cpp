/*
 * Defines the one process-wide largest-upload value, starting at the default.
 */
#include "Modules/MaxUploadSize.h"

std::atomic<std::int64_t> g_maxUploadFileSize{kDefaultMaxUploadFileSize};
