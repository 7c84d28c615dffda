#include "input/TouchControls.h"

std::vector<TouchControls::Button> TouchControls::buttons;
float TouchControls::DemoEndAnimT = 0;

void TouchControls::ReloadButtonsDemoEndScreen() {}
