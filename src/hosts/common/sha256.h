// SHA-256, for the digests a recording's header gives of the files it was
// played with: of its own, so that every host (the page's WebAssembly too)
// writes the same header without a library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvarin {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// The first 16 hex digits of the bytes' SHA-256.
std::string ShortSha256(std::string_view bytes);

}  // namespace kelvarin
