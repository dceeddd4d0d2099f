// The game's screenshots are the 4:3 picture the window shows; the tests
// read them back as the 640 x 350 screen, each screen pixel taken where the
// window's scaler shows it unmixed with its neighbours.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvarin::testing {

// shot: width x height pixels, 0xRRGGBB. Empty when the shot is too small
// to show every screen pixel unmixed.
std::vector<std::uint32_t> ScreenPixelsOfShot(const std::vector<std::uint32_t>& shot, int width,
                                              int height);

}  // namespace kelvarin::testing
