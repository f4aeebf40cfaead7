// A program for the single-instance tests: claims the gate of a program key and reports on standard
// output what happened ("claim:running", "claim:forwarded", "claim:refused", "claim:failed <why>").
// The running copy prints "message:<text>" for every message it takes and releases the gate when its
// standard input closes ("released").
//   single_instance_helper <key> <answerTimeoutMs> <readTimeoutMs> <message>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/SingleInstance.h"

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <key> <answerTimeoutMs> <readTimeoutMs> <message>\n", argv[0]);
        return 2;
    }
    SingleInstanceOptions options;
    options.programKey = argv[1];
    options.answerTimeoutMs = std::atoi(argv[2]);
    options.readTimeoutMs = std::atoi(argv[3]);
    options.maxMessageBytes = 1024;
    CSingleInstance gate(options);
    switch (gate.Claim(argv[4])) {
        case InstanceClaim::kForwarded:
            Say("claim:forwarded");
            return 0;
        case InstanceClaim::kRefused:
            Say("claim:refused");
            return 0;
        case InstanceClaim::kFailed:
            Say("claim:failed " + gate.LastError());
            return 1;
        case InstanceClaim::kRunning:
            break;
    }
    Say("claim:running");
    gate.SetReceiver([](std::string message) { Say("message:" + message); });
    char ignored[64];
    while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    gate.Release();
    Say("released");
    return 0;
}
