// The browser page's program: the game on the page's host. The page has
// mounted the saved files' folder (IndexedDB) and preloaded the resource
// files before this runs.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "hosts/web/web_device.h"
#include "platform/resource_files.h"
#include "run/run_game.h"

namespace {

using namespace kelvarin;

// The preloaded resource files, and the folder the game runs in, whose files
// the page keeps in IndexedDB (the score file among them).
constexpr const char* ResourceFolder = "/resources/";
constexpr const char* GameFolder = "/kelvarin";

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes.clear();
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, n);
  std::fclose(file);
  return true;
}

// Each resource file goes into the game's folder unless it is there as it
// is, so that the saved copy is rewritten only when a new build brings new
// bytes. A file the page could not load stays missing, and the game says so.
void PlaceResources() {
  for (const char* name : ResourceFiles) {
    std::string fresh, saved;
    if (!ReadWhole(std::string(ResourceFolder) + name, fresh)) continue;
    if (ReadWhole(name, saved) && saved == fresh) continue;
    if (std::FILE* file = std::fopen(name, "wb")) {
      std::fwrite(fresh.data(), 1, fresh.size(), file);
      std::fclose(file);
    }
  }
}

}  // namespace

int main() {
  if (chdir(GameFolder) != 0)
    std::fprintf(stderr, "kelvarin: no folder %s; the game runs in /\n", GameFolder);
  PlaceResources();
  WebDevice page;
  const int code = RunGame(page);
  page.ReportEnd(code);
  return code;
}
