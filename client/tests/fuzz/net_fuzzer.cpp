// Net's dispatch of what a server sends, and the room record's readers, on a fake socket and clock. The
// input is read line by line:
//   "B" then hex digits   a binary frame with those bytes
//   "C"                   the connection closes; Net reconnects on a new one, which opens at once
//   "T" then a number     the clock moves on by that many milliseconds (at most a minute)
//   anything else         one text frame with the line's bytes
// After every line Net polls and every field of its room record is read.

#include "net_rig.h"
#include "room_reader.h"

#include <QCoreApplication>

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

QByteArray from_hex(std::string_view hex) {
    return QByteArray::fromHex(QByteArray(hex.data(), static_cast<qsizetype>(hex.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "net_fuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    NetRig rig;
    Net& net = rig.make_connected();
    quint64 read = 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = std::min(input.find('\n'), input.size());
        std::string_view line = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        if (line.empty()) continue;
        if (line.front() == 'B') {
            rig.wire().incoming.push_back({true, from_hex(line.substr(1))});
        } else if (line == "C") {
            rig.close();
            rig.at(rig.clock->t + Net::CLOSE_RETRY_AFTER + 0.1);
            rig.open();
        } else if (line.front() == 'T') {
            std::int64_t ms = 0;
            std::from_chars(line.data() + 1, line.data() + line.size(), ms);
            rig.clock->t += static_cast<double>(std::clamp<std::int64_t>(ms, 0, 60'000)) / 1000.0;
        } else {
            rig.say_raw(QByteArray(line.data(), static_cast<qsizetype>(line.size())));
        }
        rig.poll();
        read += read_everything(net);
    }
    return static_cast<int>(read & 0);
}
