#pragma once
// The zoom levels of the diagrams, in the order the program offers them: the main window's zoom
// box lists their percentages, the zoom preset commands are one a level from the first preset
// command on, and each level draws at its magnification (the canvas's 85 at 100 %, rounded as the
// diagrams have always rounded them).
#include <iterator>

struct ZoomLevel {
  int percent;
  int magnification;
};
inline constexpr ZoomLevel kZoomLevels[] = {{25, 22},   {50, 43},   {75, 64},   {90, 77},   {100, 85},
                                            {110, 94},  {125, 107}, {150, 128}, {200, 170}, {400, 340}};
inline constexpr int kZoomLevelCount = int(std::size(kZoomLevels));
