// OrvaneDownloaderShell: downloads one address handed over on its command line into a folder that the
// user confirms (downloader/ShellProgram.h).
#include "common/CrashDumpWriter.h"
#include "downloader/ShellProgram.h"

static const bool g_crashHandler = CCrashDumpWriter::Install();

int main(int argc, char** argv) {
    return RunDownloaderShell(argc, argv);
}
