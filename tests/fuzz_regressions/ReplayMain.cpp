// Runs fuzz inputs through a fuzz target's entry point without libFuzzer: each argument is a
// file, or a directory whose files are all run, in name order. The file is named before it
// runs, so a crash or sanitizer report in the log points at the input that caused it. A
// directory that does not exist holds nothing yet (a target that never crashed has no
// regression folder), but at least one input must run, or the test would check nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const fs::path& arg) {
    std::vector<fs::path> inputs;
    std::error_code ec;
    if (fs::is_regular_file(arg, ec)) {
        inputs.push_back(arg);
    } else if (fs::is_directory(arg, ec)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(arg))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    }
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    // Settled before the first run: a target may change the current directory.
    std::vector<fs::path> args;
    for (int i = 1; i < argc; ++i) args.push_back(fs::absolute(argv[i]));
    std::size_t ran = 0;
    for (const fs::path& arg : args) {
        for (const fs::path& input : InputsOf(arg)) {
            std::ifstream in(input, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (!in.good() && !in.eof()) {
                std::fprintf(stderr, "cannot read %s\n", input.c_str());
                return 1;
            }
            std::printf("replaying %s\n", input.c_str());
            std::fflush(stdout);
            const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
            // A copy exactly as long as the input, so reading past its end is caught.
            (void)LLVMFuzzerTestOneInput(data.data(), data.size());
            ++ran;
        }
    }
    std::printf("%zu inputs ran without a failure\n", ran);
    return ran > 0 ? 0 : 1;
}
