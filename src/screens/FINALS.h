// FINALS: the exit screen.
#pragma once

namespace kelvarin {

struct Machine;
struct SurfaceImage;

void ExitScreen(Machine& pc, const SurfaceImage& ExitImageB, const SurfaceImage& ExitImageC,
                const SurfaceImage& ExitImageD);

}  // namespace kelvarin
