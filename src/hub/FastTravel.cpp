#include "hub/FastTravel.h"

int FastTravel::FTIndex = 0;
float FastTravel::moveT = 0;
float FastTravel::blockXFrom = 0, FastTravel::blockYFrom = 0, FastTravel::blockWFrom = 0, FastTravel::blockHFrom = 0;
void FastTravel::Start() {}
void FastTravel::Update() {}
