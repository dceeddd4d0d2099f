// Names on Windows: the game keeps them in UTF-8; the system's wide calls
// take them in UTF-16.
#pragma once

#include <string>

namespace kelvarin {

std::wstring Utf16(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);

}  // namespace kelvarin
