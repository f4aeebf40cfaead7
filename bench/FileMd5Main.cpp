// Prints the MD5 of a file as md5sum does ("<digest>  <path>"), through GetFileMD5.
#include <cstdio>

#include "common/Md5.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::string digest = GetFileMD5(argv[1]);
    if (digest.empty()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%s  %s\n", digest.c_str(), argv[1]);
    return 0;
}
