#pragma once
// Small helpers the command-line tests share.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace yr::app::test {

[[nodiscard]] inline std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

[[nodiscard]] inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line without its "tick" field, for comparing the state of two ticks.
[[nodiscard]] inline std::string WithoutTick(const std::string& line) {
    const std::size_t comma = line.find(',');
    return comma == std::string::npos ? line : line.substr(comma);
}

} // namespace yr::app::test
