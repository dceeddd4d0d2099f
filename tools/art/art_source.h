// The game's pictures as source text: a legend that names the 16 colour
// attributes with one character each, pixel maps drawn with those
// characters, and layouts that compose a 640 x 350 picture out of fills,
// outlines and maps.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelvarin::art {

// A rectangle of colour attributes, rows top to bottom.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  Canvas() = default;
  Canvas(int w, int h, int colour = 0) : width(w), height(h), pixels(w * h, colour) {}
  std::uint8_t& At(int x, int y) { return pixels[y * width + x]; }
  std::uint8_t At(int x, int y) const { return pixels[y * width + x]; }
};

// Character -> colour attribute 0..15, or -1 for a character with no colour.
using Legend = std::array<int, 256>;

// Pixel maps by name (the file name without ".txt").
using MapLibrary = std::map<std::string, Canvas>;

// Every reader throws std::runtime_error naming the file and line of the
// first fault it finds.

// The legend file: one line per colour, "<character> <attribute> <words>";
// lines starting with "#" are comments.
Legend ReadLegend(const std::filesystem::path& file);

// A pixel map: one line per row of pixels, one legend character per pixel,
// every row as wide as the first; lines starting with "#" are comments.
Canvas ReadPixelMap(const std::filesystem::path& file, const Legend& legend);

// Every *.txt pixel map of a folder, added to maps.
void ReadPixelMaps(const std::filesystem::path& folder, const Legend& legend, MapLibrary& maps);

// Draws a layout file onto picture. One command a line:
//   fill x1 y1 x2 y2 c         a filled rectangle, both corners included
//   box x1 y1 x2 y2 c          its one-pixel outline
//   put name x y [ab ...]      a map with its top-left pixel at (x, y); each
//                              pair ab draws the map's colour a as colour b
//   tile name x y across down  the map repeated across x down times, edge to edge
// Colours are legend characters; "#" starts a comment line.
void RunLayout(const std::filesystem::path& file, const Legend& legend, const MapLibrary& maps,
               Canvas& picture);

// Copies source onto target with its top-left pixel at (x, y); pixels that
// fall outside the target are left out.
void Blit(const Canvas& source, int x, int y, Canvas& target);

}  // namespace kelvarin::art
