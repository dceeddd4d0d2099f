// PrintFnt drawing one line of the directions pages with the built fonts,
// at scale 1 and magnified.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/surface.h"
#include "text/GETFONT.h"
#include "text/PRINTFNT.h"

namespace kelvarin {
namespace {

constexpr const char* DirectionsLine =
    "be a time delay of 3 to 4 seconds.  This can be really fatal";

struct BuiltFont {
  FontStore store = EmptyFontStore();
  int textFont = 0;
};

// The fonts are asked for by bare names, so the working directory moves to the game folder for
// both loads and goes back afterwards.
BuiltFont LoadTextFont() {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(KELVARIN_GAME_DIR);
  BuiltFont font;
  int number = 0;
  int error = 0;
  GetFont(font.store, "KELVARIN", number, error);
  // Only this font's number is kept for drawing; the first font's goes into a local that is
  // dropped.
  GetFont(font.store, "KELVARI1", font.textFont, error);
  std::filesystem::current_path(previous);
  return font;
}

void DirectionsLineAtScale(benchmark::State& state) {
  // Loading stays outside the timed loop, so the figures hold drawing alone. The argument is the
  // scale, 1 or 2.
  const BuiltFont font = LoadTextFont();
  const int scale = static_cast<int>(state.range(0));
  Surface surface;
  for (auto _ : state) {
    PrintText(surface, font.store, DirectionsLine, 10, 60, MakeAttribute(15, 15), font.textFont,
              scale);
    benchmark::DoNotOptimize(surface.pages[0].data());
  }
}
BENCHMARK(DirectionsLineAtScale)->Arg(1)->Arg(2);

}  // namespace
}  // namespace kelvarin

BENCHMARK_MAIN();
