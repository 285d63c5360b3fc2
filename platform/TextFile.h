#pragma once
#include "platform/Files.h"

#include <string>
#include <string_view>
#include <vector>

namespace yr {

inline constexpr std::size_t kMaxTextFileBytes = 16u * 1024u * 1024u;

// The whole file as lines split at CR LF, LF or CR, line breaks removed; a break at the very
// end does not start another line. Raises EPlatformError when the file cannot be read or is
// larger than kMaxTextFileBytes.
[[nodiscard]] std::vector<std::string> ReadTextLines(const std::string& fileName);
// The same for the file `files` finds under `fileName`; errors name the file as given.
[[nodiscard]] std::vector<std::string> ReadTextLines(const TFileLookup& files, const std::string& fileName);
// The whole file as it is. Pipes and devices are read as streams up to the same cap; a pipe
// with no writer reads as empty instead of waiting for one.
[[nodiscard]] std::string ReadTextFile(const std::string& fileName);
[[nodiscard]] std::vector<std::string> SplitLines(const std::string& text);
// The same lines as views into `text`, without copying them.
[[nodiscard]] std::vector<std::string_view> SplitLineViews(std::string_view text);

} // namespace yr
