#include "extras/Gallery.h"

float Gallery::galleryT = 0;

void Gallery::Start() {}
void Gallery::Update() {}
