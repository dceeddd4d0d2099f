// Small text operations over byte texts (one byte a character): the score
// file's scrambling, upper-casing, character codes, and numbers in a base.
#pragma once

#include <cstdint>
#include <string>

namespace kelvarin {

void ScrambleText(std::string& text, const std::string& key);
void UpperCase(std::string& text);
int CharCode(const std::string& text);
void FormatInBase(std::int16_t value, int base, std::string& text, int& count);
void ParseInBase(const std::string& text, int base, std::int16_t& value, int& error);

}  // namespace kelvarin
