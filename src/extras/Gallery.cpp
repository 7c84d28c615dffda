/*
 * Keeps the gallery's slide, its current entry and its scroll offset, and reads the keys that
 * change them. Leaving runs the slide backwards and returns to play only once it passes 0.
 */
#include "extras/Gallery.h"

#include "audio/AudioDirector.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "input/Controls.h"

float Gallery::galleryT = 0;
int Gallery::index = 0;
bool Gallery::leaving = false;
float Gallery::indexOffset = 0;
const std::array<Gallery::Image, Gallery::numImages> Gallery::images = {{
    {-1, "Gallery_About"},
    {5, "Gallery_Mockup"},
    {4, "Gallery_MultipleLayers"},
    {11, "Gallery_Ref"},
    {6, "Gallery_NotebookMath"},
    {3, "Gallery_Graph"},
    {8, "Gallery_Rotate"},
    {10, "Gallery_Stream"},
    {2, "Gallery_Clamp"},
    {1, "Gallery_Bug"},
    {9, "Gallery_Editor"},
    {0, "Gallery_Blocks"},
    {12, "Gallery_AreaPuzzles"},
}};

// Neither index nor galleryT is reset here, so the gallery reopens on the entry last shown.
void Gallery::Start() {
  leaving = false;
  indexOffset = 0;
}

void Gallery::Update() {
  float dt = Time::deltaTime;
  if (leaving) {
    galleryT -= 0.35f * dt;
    if (galleryT < 0) {
      galleryT = 0;
      World::State = World::WS::Playing;
    }
  } else {
    galleryT = std::min(galleryT + 0.35f * dt, 1.0f);
  }

  if (!leaving && (Controls::undo || Controls::escapePressed || Controls::cancelPressed)) {
    AudioDirector::PlayMenuSelect();
    leaving = true;
  }

  if (!leaving && galleryT >= 0.5f) {
    if (Controls::upPressed && index > 0) {
      index -= 1;
      // Shifting the offset against the index keeps the picture in place at the moment of the
      // step; the easing below then scrolls it.
      indexOffset += 1;
      AudioDirector::PlayMenuUp();
    } else if (Controls::downPressed && index < numImages - 1) {
      index += 1;
      indexOffset -= 1;
      AudioDirector::PlayMenuDown();
    }
  }

  indexOffset = Util::Lerp(indexOffset, 0, 4 * dt);
}
