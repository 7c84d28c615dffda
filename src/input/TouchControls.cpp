#include "input/TouchControls.h"

float TouchControls::DemoEndAnimT = 0;
