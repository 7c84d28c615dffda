#include "hub/FastTravel.h"

int FastTravel::FTIndex = 0;
void FastTravel::Start() {}
void FastTravel::Update() {}
