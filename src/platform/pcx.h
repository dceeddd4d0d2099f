// The picture loader: PCX files (run-length encoded, four colour planes)
// decoded straight onto the direct page.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kelvarin {

struct Surface;

// error: 0 on success, -2 when the file is not a PCX file, the system's error
// number when it cannot be opened; unchanged when the file is empty.
void LoadPcx(Surface& surface, const std::string& name, int x, int y, int& error);
// The same for a picture file's bytes in memory, which LoadPcx reads whole.
void DecodePcx(Surface& surface, std::span<const std::uint8_t> bytes, int x, int y, int& error);
// -1 when a file of that name can be opened for reading, 0 otherwise.
int FileExists(const std::string& name);

}  // namespace kelvarin
