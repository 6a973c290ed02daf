#include "gloamtide/version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: gloamtide-server [--listen HOST:PORT] [--data DIR]\n"
                        "  --version  print the version and exit\n"
                        "  --help     print this help and exit\n");
            return 0;
        }
    }
    std::printf("gloamtide-server %s\n", gt::VERSION);
    return 0;
}
