// Writes levels.json, the list of levels the web page offers, with the very code --list-levels
// uses, so the page and the command line name and describe the same levels the same way.
//   yr_level_manifest DATA_DIR OUT_FILE
// The browser build runs it under node, on the real file system.
#include "app/Levels.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: yr_level_manifest DATA_DIR OUT_FILE\n", stderr);
        return 2;
    }
    const std::string dataDir = argv[1];
    const std::string out = argv[2];
    const std::string json = yr::app::LevelListJson(yr::app::ShippedLevels(dataDir), dataDir);
    {
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << json;
        if (file.flush()) return 0;
    }
    std::fprintf(stderr, "yr_level_manifest: cannot write %s\n", out.c_str());
    std::error_code ec;
    std::filesystem::remove(out, ec); // half a list would pass for a whole one
    return 1;
}
