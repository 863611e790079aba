#pragma once
// The screen the game lays out on: the window's drawable size, unless a render resolution
// was set. The resolution only changes the size that layout and the GUI pass use; the
// caller draws into a framebuffer of that size and shows it (the window keeps its size).
namespace host {

int screenWidth();
int screenHeight();
// 0 x 0 goes back to the window's size.
void setRenderResolution(int width, int height);

}  // namespace host
