/*
 * Keeps the shared input state: held keys and buttons last until changed or released, while wheel
 * travel, click counts and touch edges last until BeginFrame, which therefore has to run before a
 * frame's events are written, not after.
 */
#include "platform/Input.h"

std::array<bool, (int)Key::Count> Input::keyHeld{};
std::array<bool, (int)PadButton::Count> Input::padHeld{};
std::array<float, (int)PadAxis::Count> Input::padAxis{};
bool Input::padConnected = false;
int Input::padStyle = 0;
float Input::mouseX = 0, Input::mouseY = 0;
std::array<bool, 3> Input::mouseHeld{};
std::array<int, 3> Input::mousePresses{}, Input::mouseReleases{};
float Input::mouseWheel = 0;
bool Input::mouseMoved = false;
std::vector<TouchPoint> Input::touches;
int Input::lastDeviceKind = 0;

void Input::ReleaseAll() {
  keyHeld.fill(false);
  padHeld.fill(false);
  padAxis.fill(0);
  mouseHeld.fill(false);
  mousePresses.fill(0);
  mouseReleases.fill(0);
  touches.clear();
}

void Input::MouseButton(int button, bool down) {
  if (button < 0 || button >= (int)mouseHeld.size()) return;
  mouseHeld[(size_t)button] = down;
  (down ? mousePresses : mouseReleases)[(size_t)button] += 1;
}

void Input::BeginFrame() {
  mouseWheel = 0;
  mouseMoved = false;
  mousePresses.fill(0);
  mouseReleases.fill(0);
  for (size_t i = 0; i < touches.size();) {
    // A touch that ended stays listed until the next BeginFrame so readers can see it end; i stays
    // put after the erase because the next touch has moved into its place.
    if (touches[i].ended) {
      touches.erase(touches.begin() + (long)i);
    } else {
      touches[i].began = false;
      ++i;
    }
  }
}
