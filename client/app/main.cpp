#include "gloamtide/version.h"

#include <cstdio>
#include <cstring>

namespace {

void print_help() {
    std::printf("Usage: gloamtide [--server=URL] [--player=NAME]\n"
                "  --server=URL   game server to connect to (a ws:// or wss:// URL)\n"
                "  --player=NAME  use a separate settings file and account, for a second local player\n"
                "  --version      print the version and exit\n"
                "  --help         print this help and exit\n");
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            print_help();
            return 0;
        }
    }
    std::printf("Gloamtide %s\n", gt::VERSION);
    return 0;
}
