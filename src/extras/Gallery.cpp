#include "extras/Gallery.h"

void Gallery::Start() {}
void Gallery::Update() {}
