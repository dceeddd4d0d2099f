/*
 * Turns text files into pictures: a legend gives characters their colours, pixel maps are rows of
 * those characters, and a layout is a list of commands that paint rectangles and maps onto a
 * canvas. The legend has to be read first, then the maps, since a layout looks up both. Commands
 * run in file order, so later ones cover earlier ones. A fault throws std::runtime_error, and a
 * layout that fails midway leaves the picture partly painted.
 */
#include "art_source.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelvarin::art {

namespace {

// One meaningful line of a source file: blank lines and comments are skipped.
struct SourceLine {
  // Counted from 1 with the skipped lines included, so that a message points at the right line in
  // an editor.
  int number;
  std::string text;
};

// Trailing blanks and carriage returns go, so Windows line endings do not widen a pixel row;
// leading blanks stay. A '#' marks a comment only in the first column, which means no pixel row
// can begin with it.
std::vector<SourceLine> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::vector<SourceLine> lines;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
      text.pop_back();
    if (text.empty() || text.front() == '#') continue;
    lines.push_back({number, text});
  }
  return lines;
}

[[noreturn]] void Fail(const std::filesystem::path& file, int line, const std::string& message) {
  throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + message);
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

int ColourOf(const Legend& legend, char c, const std::filesystem::path& file, int line) {
  // The cast keeps the index from going negative for characters above 127.
  const int colour = legend[static_cast<unsigned char>(c)];
  if (colour < 0) Fail(file, line, std::string("'") + c + "' is not in the legend");
  return colour;
}

int Number(const std::string& word, const std::filesystem::path& file, int line) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stoi stops at the first character it cannot use, so "12px" is caught by comparing lengths.
  // Signs pass: "-3" is a valid coordinate.
  if (used == 0 || used != word.size()) Fail(file, line, "'" + word + "' is not a number");
  return value;
}

// What a layout command is handed: its words after the name, and how to
// report a fault at its line.
struct Command {
  // Index 0 is the first word after the command's name. The accessors do not check the index;
  // RunLayout's count check has to come first.
  const std::vector<std::string>& args;
  const std::filesystem::path& file;
  int line;
  const Legend& legend;
  const MapLibrary& maps;

  int Int(std::size_t i) const { return Number(args[i], file, line); }
  int Colour(std::size_t i) const {
    if (args[i].size() != 1) Fail(file, line, "'" + args[i] + "' is not one legend character");
    return ColourOf(legend, args[i][0], file, line);
  }
  const Canvas& Map(std::size_t i) const {
    const auto found = maps.find(args[i]);
    if (found == maps.end()) Fail(file, line, "no pixel map named '" + args[i] + "'");
    return found->second;
  }
};

void FillRect(Canvas& picture, int x1, int y1, int x2, int y2, int colour) {
  // The corners may come in either order and both are painted: x from 5 to 2 fills 2, 3, 4 and 5.
  // What lies outside the picture is cut off.
  for (int y = std::max(0, std::min(y1, y2)); y <= std::min(picture.height - 1, std::max(y1, y2));
       ++y)
    for (int x = std::max(0, std::min(x1, x2)); x <= std::min(picture.width - 1, std::max(x1, x2));
         ++x)
      picture.At(x, y) = static_cast<std::uint8_t>(colour);
}

void Fill(const Command& c, Canvas& picture) {
  FillRect(picture, c.Int(0), c.Int(1), c.Int(2), c.Int(3), c.Colour(4));
}

void Box(const Command& c, Canvas& picture) {
  const int x1 = c.Int(0), y1 = c.Int(1), x2 = c.Int(2), y2 = c.Int(3), colour = c.Colour(4);
  FillRect(picture, x1, y1, x2, y1, colour);
  FillRect(picture, x1, y2, x2, y2, colour);
  FillRect(picture, x1, y1, x1, y2, colour);
  FillRect(picture, x2, y1, x2, y2, colour);
}

void Put(const Command& c, Canvas& picture) {
  // A copy, so that the recolouring does not reach later uses of the map.
  Canvas map = c.Map(0);
  for (std::size_t i = 3; i < c.args.size(); ++i) {
    if (c.args[i].size() != 2) Fail(c.file, c.line, "'" + c.args[i] + "' is not a pair of colours");
    const int from = ColourOf(c.legend, c.args[i][0], c.file, c.line);
    const int to = ColourOf(c.legend, c.args[i][1], c.file, c.line);
    // Pairs work one after another on the changed pixels: "ab bc" turns a into b and then into c.
    std::replace(map.pixels.begin(), map.pixels.end(), static_cast<std::uint8_t>(from),
                 static_cast<std::uint8_t>(to));
  }
  Blit(map, c.Int(1), c.Int(2), picture);
}

void Tile(const Command& c, Canvas& picture) {
  const Canvas& map = c.Map(0);
  // Words 3 and 4 count copies across and down. A map 8 wide placed at x 10 repeats at 18 and 26;
  // a count of 0 draws nothing.
  for (int j = 0; j < c.Int(4); ++j)
    for (int i = 0; i < c.Int(3); ++i)
      Blit(map, c.Int(1) + i * map.width, c.Int(2) + j * map.height, picture);
}

struct CommandKind {
  const char* name;
  // Both limits are inclusive and leave out the command's name. minArgs must cover every index the
  // draw function reads unasked.
  std::size_t minArgs, maxArgs;
  void (*draw)(const Command&, Canvas&);
};

constexpr CommandKind CommandKinds[] = {
    {"fill", 5, 5, Fill},
    {"box", 5, 5, Box},
    {"put", 3, 3 + 16, Put},
    {"tile", 5, 5, Tile},
};

}  // namespace

Legend ReadLegend(const std::filesystem::path& file) {
  Legend legend;
  // -1 marks a character without a colour, since 0 is itself a colour.
  legend.fill(-1);
  for (const SourceLine& line : ReadLines(file)) {
    const std::vector<std::string> words = Words(line.text);
    if (words.size() < 2 || words[0].size() != 1)
      Fail(file, line.number, "expected '<character> <attribute> <words>'");
    const int colour = Number(words[1], file, line.number);
    if (colour < 0 || colour > 15) Fail(file, line.number, "attribute outside 0..15");
    int& entry = legend[static_cast<unsigned char>(words[0][0])];
    if (entry >= 0) Fail(file, line.number, "character given twice");
    entry = colour;
  }
  return legend;
}

Canvas ReadPixelMap(const std::filesystem::path& file, const Legend& legend) {
  const std::vector<SourceLine> lines = ReadLines(file);
  if (lines.empty()) Fail(file, 1, "no pixel rows");
  // The first row sets the width the others must match. Blank lines were dropped, so they add no
  // height.
  Canvas map(static_cast<int>(lines.front().text.size()), static_cast<int>(lines.size()));
  for (int y = 0; y < map.height; ++y) {
    const SourceLine& line = lines[y];
    if (static_cast<int>(line.text.size()) != map.width)
      Fail(file, line.number,
           "row is " + std::to_string(line.text.size()) + " pixels wide, not " +
               std::to_string(map.width));
    for (int x = 0; x < map.width; ++x)
      map.At(x, y) = static_cast<std::uint8_t>(ColourOf(legend, line.text[x], file, line.number));
  }
  return map;
}

void ReadPixelMaps(const std::filesystem::path& folder, const Legend& legend, MapLibrary& maps) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    const std::string name = entry.path().stem().string();
    // maps may already hold entries from another folder, and the name leaves out folder and
    // extension, so equal file names clash here.
    if (maps.count(name))
      throw std::runtime_error(entry.path().string() + ": a second map named " + name);
    maps[name] = ReadPixelMap(entry.path(), legend);
  }
}

void RunLayout(const std::filesystem::path& file, const Legend& legend, const MapLibrary& maps,
               Canvas& picture) {
  for (const SourceLine& line : ReadLines(file)) {
    const std::vector<std::string> words = Words(line.text);
    const auto kind = std::find_if(std::begin(CommandKinds), std::end(CommandKinds),
                                   [&](const CommandKind& k) { return words[0] == k.name; });
    if (kind == std::end(CommandKinds))
      Fail(file, line.number, "unknown command '" + words[0] + "'");
    const std::vector<std::string> args(words.begin() + 1, words.end());
    if (args.size() < kind->minArgs || args.size() > kind->maxArgs)
      Fail(file, line.number, std::string("wrong number of arguments for ") + kind->name);
    kind->draw(Command{args, file, line.number, legend, maps}, picture);
  }
}

// Copies every pixel, colour 0 included, so nothing shows through. Parts outside the target are
// cut off: at x -2, a map 8 wide puts its columns 2 to 7 at 0 to 5.
void Blit(const Canvas& source, int x, int y, Canvas& target) {
  for (int sy = 0; sy < source.height; ++sy)
    for (int sx = 0; sx < source.width; ++sx) {
      const int tx = x + sx, ty = y + sy;
      if (tx >= 0 && ty >= 0 && tx < target.width && ty < target.height)
        target.At(tx, ty) = source.At(sx, sy);
    }
}

}  // namespace kelvarin::art
