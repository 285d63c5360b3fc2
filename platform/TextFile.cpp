#include "platform/TextFile.h"

#include "platform/Errors.h"
#include "platform/Files.h"

#include <fstream>
#include <iterator>

namespace yr {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

namespace {

std::vector<std::string> ReadLinesAt(const std::string& path, const std::string& fileName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EPlatformError("Cannot open file \"" + fileName + "\"");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) throw EPlatformError("Cannot read file \"" + fileName + "\"");
    if (static_cast<std::size_t>(size) > kMaxTextFileBytes)
        throw EPlatformError("File \"" + fileName + "\" is too large (more than 16 MiB)");
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), size);
    if (in.gcount() != size) throw EPlatformError("Cannot read file \"" + fileName + "\"");
    return SplitLines(text);
}

} // namespace

std::vector<std::string> ReadTextLines(const std::string& fileName) {
    return ReadLinesAt(ResolveFileName(fileName), fileName);
}

std::vector<std::string> ReadTextLines(const TFileLookup& files, const std::string& fileName) {
    return ReadLinesAt(files.Resolve(fileName), fileName);
}

} // namespace yr
