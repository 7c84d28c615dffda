#pragma once
// The size of a window as the display server has it, in its own pixels; false when the
// display cannot be asked (then SDL's own figures are the best there is).

struct SDL_Window;
bool RealWindowPixels(SDL_Window* window, int& width, int& height);
