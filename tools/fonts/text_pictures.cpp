// Draws two pictures of the game's text with the built fonts, for the
// documentation: the title panel as the start-up shows it, and the first
// directions page.
//
//   text_pictures GAME_FOLDER OUTPUT_FOLDER
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/png/png.h"
#include "platform/surface.h"
#include "screens/directions_text.h"
#include "text/GETFONT.h"
#include "text/PRINTFNT.h"

namespace kelvarin {
namespace {

// The three numbers pick a font within this store and mean nothing without it, so both travel
// together and each PrintText call is handed the pair.
struct Fonts {
  FontStore store = EmptyFontStore();
  int title = 0;
  int text = 0;
  int third = 0;
};

// GetFont is given bare names with no folder, so the game folder is made the working directory for
// the three loads. The old directory is put back afterwards, because a relative output folder in
// main is resolved against it.
Fonts LoadFonts(const std::filesystem::path& gameFolder) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(gameFolder);
  Fonts fonts;
  int error = 0;
  GetFont(fonts.store, "KELVARIN", fonts.title, error);
  GetFont(fonts.store, "KELVARI1", fonts.text, error);
  GetFont(fonts.store, "KELVARI2", fonts.third, error);
  std::filesystem::current_path(previous);
  return fonts;
}

int Colour(int c) { return MakeAttribute(c, c); }

// The black copy goes down first, one pixel right and below, so that the text covers it where they
// overlap. The offset stays one pixel at scale 2 too. The colour is passed on as it is, so callers
// wrap it in Colour first.
void Shadowed(Surface& surface, const Fonts& fonts, std::string_view text, int x, int y, int colour,
              int font, int scale) {
  PrintText(surface, fonts.store, text, x + 1, y + 1, Colour(0), font, scale);
  PrintText(surface, fonts.store, text, x, y, colour, font, scale);
}

// The frame's corners are repeated in main as the rectangle to save; change both together or the
// picture is cropped wrongly.
void DrawTitlePanel(Surface& surface, const Fonts& fonts) {
  FramedBox(surface, 183, 28, 435, 296, 14, 14, 0, 0);
  Shadowed(surface, fonts, "PRESENTS", 218, 87, Colour(4), fonts.text, 2);
  Shadowed(surface, fonts, "KELVARIN", 224, 150, Colour(1), fonts.title, 2);
  Shadowed(surface, fonts, "   v2.2", 236, 210, Colour(1), fonts.title, 2);
}

// Later calls paint over earlier ones, so the order runs from background to text. The two outlines
// nest one pixel apart, and the fill from 66 to 611 starts just inside the inner one at 65 and
// 612.
void DrawDirectionsPage(Surface& surface, const Fonts& fonts) {
  FillBox(surface, 0, 0, 639, 349, 4);
  DrawBoxOutline(surface, 64, 23, 613, 312, 0);
  DrawBoxOutline(surface, 65, 24, 612, 311, 0);
  FillBox(surface, 66, 25, 611, 310, 1);
  FramedBox(surface, 66, 329, 611, 345, 0, 4, 1, 1);
  Shadowed(surface, fonts, ContinuePrompt, ContinuePromptX, PromptY, Colour(15), fonts.text, 1);
  PrintText(surface, fonts.store, DirectionsTitle.text, DirectionsTitle.x, PageTitleY, Colour(14),
            fonts.text, 1, 1);
  for (const PageLine& line : Page1Lines)
    PrintText(surface, fonts.store, line.text, line.x, line.y, Colour(15), fonts.text, 1,
              line.underline ? 1 : 0);
}

// The rectangle (x1, y1)-(x2, y2) of page 0 through the palette.
bool WriteRectangle(const Surface& surface, int x1, int y1, int x2, int y2,
                    const std::filesystem::path& path) {
  std::vector<std::uint32_t> pixels;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      pixels.push_back(
          EgaRgb(surface.palette[surface.pages[0][static_cast<std::size_t>(y * ScreenWidth + x)]]));
  // Both corners are included, hence the added one: 183 to 435 gives 253 pixels across, and 28 to
  // 296 gives 269 down.
  return WritePng(path.string(), pixels.data(), x2 - x1 + 1, y2 - y1 + 1);
}

}  // namespace
}  // namespace kelvarin

int main(int argc, char** argv) {
  using namespace kelvarin;
  if (argc != 3) {
    std::cerr << "usage: text_pictures GAME_FOLDER OUTPUT_FOLDER\n";
    return 2;
  }
  const Fonts fonts = LoadFonts(argv[1]);
  const std::filesystem::path out = argv[2];

  Surface title;
  DrawTitlePanel(title, fonts);
  Surface directions;
  DrawDirectionsPage(directions, fonts);

  // If the title picture fails, the directions picture is not attempted.
  const bool written = WriteRectangle(title, 183, 28, 435, 296, out / "text-title.png") &&
                       WriteRectangle(directions, 0, 0, 639, 349, out / "text-directions.png");
  if (!written) std::cerr << "text_pictures: cannot write into " << out << "\n";
  return written ? 0 : 1;
}
