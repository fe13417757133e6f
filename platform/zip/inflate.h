#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat::zip {

// Inflates one zlib stream (RFC 1950) into at most `maxSize` bytes. Fails,
// filling *error, when the stream is corrupt, ends before its last block or
// inflates to more than maxSize bytes. Bytes after the stream's end are
// ignored.
std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> packed, std::size_t maxSize,
                                                 std::string* error = nullptr);

}  // namespace plat::zip
