// Orvane_Cloud: the cloud-drive client.
#include "client/ui/entry/ClientProgram.h"
#include "common/CrashDumpWriter.h"

// Called during static initialization, so it runs before RunClientProgram starts.
static const bool g_crashHandler = CCrashDumpWriter::Install();

int main() {
    return RunClientProgram();
}
