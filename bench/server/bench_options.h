#pragma once

// The benchmark programs' "--name value" options.

#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace gt::bench {

using OptionReader = std::function<void(const std::string&)>;
using OptionReaders = std::map<std::string, OptionReader>;

template <class T>
T number_of(const std::string& text) {
    if constexpr (std::is_same_v<T, double>)
        return std::stod(text);
    else
        return static_cast<T>(std::stol(text));
}

// Reads the value into `target` (an integer or a double).
template <class T>
OptionReader into(T& target) {
    return [&target](const std::string& text) { target = number_of<T>(text); };
}

// Reads a comma-separated list of numbers into `target`, replacing what it held.
template <class T>
OptionReader list_into(std::vector<T>& target) {
    return [&target](const std::string& text) {
        target.clear();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t comma = text.find(',', at);
            target.push_back(number_of<T>(text.substr(at, comma - at)));
            at = comma == std::string::npos ? text.size() : comma + 1;
        }
    };
}

// False, after a line on standard error, for an unknown name or a value that is not a number.
inline bool read_options(int argc, char** argv, const OptionReaders& readers) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto reader = readers.find(argv[i]);
        if (reader == readers.end()) {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return false;
        }
        try {
            reader->second(argv[i + 1]);
        } catch (const std::exception&) {
            std::fprintf(stderr, "option %s: not a number: %s\n", argv[i], argv[i + 1]);
            return false;
        }
    }
    return true;
}

} // namespace gt::bench
