#pragma once
// The screen the game lays out on: the window's drawable size, unless a render resolution
// was set (then that size, drawn into whatever framebuffer the caller binds).
namespace host {

int screenWidth();
int screenHeight();
// 0 x 0 goes back to the window's size.
void setRenderResolution(int width, int height);

}  // namespace host
