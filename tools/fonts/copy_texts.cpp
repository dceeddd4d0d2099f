// Writes tools/fonts/game_texts.h: the game's texts that the fonts are solved
// for, copied from the game's text headers, so that the font tool depends on
// that small file and not on the headers. `copy_texts FILE` writes it;
// `copy_texts --check FILE` fails, saying what to run, when FILE is not what
// it would write.
#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "screens/FINALS_text.h"
#include "screens/directions_text.h"
#include "screens/maker_text.h"

namespace {

using namespace kelvarin;

// A C++ string literal of the text: octal escapes for the control
// characters, which no digit after them can lengthen.
std::string Literal(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    // A quote would end the literal early and a backslash would start an escape, so each gets a
    // backslash in front: a"b is written as a\"b.
    if (c == '"' || c == '\\') {
      literal += '\\';
      literal += c;
    } else if (static_cast<unsigned char>(c) < 32) {
      // The cast matters where char is signed: without it a byte of 128 or more would be negative
      // and land in this branch instead of being copied as it is.
      const int code = static_cast<unsigned char>(c);
      // Codes here are below 32, so the first octal digit is 0 and two more hold the rest. Code 27
      // gives 27 / 8 = 3 and 27 % 8 = 3, hence \033, and a following "1" stays a character of its
      // own.
      literal += "\\0";
      literal += static_cast<char>('0' + code / 8);
      literal += static_cast<char>('0' + code % 8);
    } else {
      literal += c;
    }
  }
  return literal + "\"";
}

void Int(std::ostream& out, std::string_view name, int value) {
  out << "inline constexpr int " << name << " = " << value << ";\n";
}

template <std::size_t N>
void Ints(std::ostream& out, std::string_view name, const std::array<int, N>& values) {
  out << "inline constexpr std::array<int, " << N << "> " << name << " = {";
  // The separator goes before each value but the first, so {4, 9} comes out as "4, 9".
  for (std::size_t i = 0; i < N; ++i) out << (i ? ", " : "") << values[i];
  out << "};\n";
}

void Text(std::ostream& out, std::string_view name, std::string_view text) {
  out << "inline constexpr std::string_view " << name << " = " << Literal(text) << ";\n";
}

template <std::size_t N>
void Texts(std::ostream& out, std::string_view name, const std::array<std::string_view, N>& texts) {
  out << "inline constexpr std::array<std::string_view, " << N << "> " << name << " = {\n";
  for (const std::string_view text : texts) out << "    " << Literal(text) << ",\n";
  out << "};\n";
}

// The values are matched to the fields by position, so their order must stay that of the PageTitle
// struct that GameTexts writes out.
void Title(std::ostream& out, std::string_view name, const PageTitle& title) {
  out << "inline constexpr PageTitle " << name << " = {" << title.x << ", " << Literal(title.text)
      << "};\n";
}

// The array's length is left to the initialiser, which needs at least one line. The order y, x,
// text, underline is that of the written PageLine struct.
void Lines(std::ostream& out, std::string_view name, std::span<const PageLine> lines) {
  out << "inline constexpr PageLine " << name << "[] = {\n";
  for (const PageLine& line : lines)
    out << "    {" << line.y << ", " << line.x << ", " << Literal(line.text) << ", "
        << (line.underline ? "true" : "false") << "},\n";
  out << "};\n";
}

// Builds the whole header in memory, so that writing and checking work from the same string.
std::string GameTexts() {
  std::ostringstream out;
  // The two structs are declared in the output itself, ahead of the constants that use them, which
  // spares its readers the game's headers. Formatting is switched off because a reformatted file
  // would no longer match byte for byte.
  out << "// The game's texts that the fonts are solved for, as src/screens/ has them\n"
         "// (directions_text.h, maker_text.h, FINALS_text.h). Written by `make\n"
         "// font-texts` (tools/fonts/copy_texts.cpp); a test holds it to them. The font\n"
         "// tool reads its texts here, so an edit of the game's texts renders the\n"
         "// fonts again only once this file is written anew.\n"
         "#pragma once\n\n"
         "#include <array>\n"
         "#include <string_view>\n\n"
         "namespace kelvarin {\n\n"
         "// clang-format off\n"
         "struct PageLine {\n  int y;\n  int x;\n  std::string_view text;\n  bool underline;\n};\n"
         "struct PageTitle {\n  int x;\n  std::string_view text;\n};\n\n";
  // Each constant is passed with its name as a string, and that string is what the font tool's
  // code refers to. A new text reaches the tool only when it gets a line here.
  Int(out, "PageTitleY", PageTitleY);
  Title(out, "DirectionsTitle", DirectionsTitle);
  Title(out, "ScoringTitle", ScoringTitle);
  Title(out, "KeysTitle", KeysTitle);
  Text(out, "ContinuePrompt", ContinuePrompt);
  Int(out, "ContinuePromptX", ContinuePromptX);
  Text(out, "ReturnPrompt", ReturnPrompt);
  Int(out, "ReturnPromptX", ReturnPromptX);
  Int(out, "PromptY", PromptY);
  Lines(out, "Page1Lines", Page1Lines);
  Lines(out, "Page2Lines", Page2Lines);
  Lines(out, "Page3UpperLines", Page3UpperLines);
  Lines(out, "Page3aLines", Page3aLines);
  Lines(out, "Page3bLines", Page3bLines);
  Lines(out, "Page4Lines", Page4Lines);
  Lines(out, "Page5Lines", Page5Lines);
  Lines(out, "Page6Lines", Page6Lines);
  out << "\n";
  Int(out, "MakerX", MakerX);
  Ints(out, "MakerY", MakerY);
  Text(out, "MakerName", MakerName);
  Texts(out, "MakerLines", MakerLines);
  out << "\n";
  Int(out, "InfoX", InfoX);
  Ints(out, "InfoY", InfoY);
  Texts(out, "InfoLines", InfoLines);
  Int(out, "PanelX", PanelX);
  Ints(out, "PanelY", PanelY);
  Texts(out, "PanelLines", PanelLines);
  out << "// clang-format on\n\n}  // namespace kelvarin\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::cerr << "usage: copy_texts [--check] tools/fonts/game_texts.h\n";
    return 2;
  }
  // The file is the last argument in both forms: argv[1] when writing, argv[2] after --check.
  const std::string path = argv[argc - 1];
  const std::string texts = GameTexts();
  if (check) {
    // Binary mode keeps line ends untranslated for the exact comparison. A file that cannot be
    // opened reads as empty and so fails like an outdated one.
    std::ifstream in(path, std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(in), {}) == texts) return 0;
    std::cerr << path << " is not the game's texts as src/screens/ has them: run make font-texts\n";
    return 1;
  }
  // Opening empties an existing file; binary mode writes the same bytes that --check compares.
  std::ofstream out(path, std::ios::binary);
  out << texts;
  return out ? 0 : 1;
}
