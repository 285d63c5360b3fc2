#pragma once
// Reading and writing Windows BMP files. Every header field is checked before anything is
// decoded, so a hostile file is an error with a clear message, never a huge allocation.
#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace yr {

inline constexpr std::size_t kMaxBmpFileBytes = 64u * 1024u * 1024u;
// The largest picture the game can use is the 640 x 480 maze. A side of 1024 leaves room and
// keeps the worst picture a few bytes of RLE can ask for at 3 MiB: at 4096 a 60-byte file
// made the reader allocate and clear 48 MiB, more than a whole fuzzing process may use.
inline constexpr std::int32_t kMaxBmpSide = 1024;

// Decodes a BMP held in memory into a 24-bit bitmap. `name` is the file name used in error
// messages. Raises EPlatformError for anything that is not a valid BMP.
[[nodiscard]] TBitmap DecodeBmp(std::span<const std::uint8_t> data, const std::string& name);

// The bytes of the file at `path`, which may hold at most kMaxBmpFileBytes. Errors name `name`.
[[nodiscard]] std::vector<std::uint8_t> ReadBmpBytes(const std::string& path, const std::string& name);
// Reads at most kMaxBmpFileBytes of the file at `path` and decodes it. Errors name `name`.
[[nodiscard]] TBitmap ReadBmpFile(const std::string& path, const std::string& name);

// A plain 24-bit bottom-up BMP of the bitmap.
[[nodiscard]] std::vector<std::uint8_t> EncodeBmp24(const TBitmap& bitmap);
void WriteBmp24(const TBitmap& bitmap, const std::string& path);

} // namespace yr
