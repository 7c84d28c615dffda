#include "input/Controls.h"

#include "platform/Input.h"

bool Controls::up = false, Controls::down = false, Controls::left = false, Controls::right = false;
bool Controls::undo = false, Controls::redo = false;
bool Controls::confirmHeld = false;
bool Controls::upPressed = false, Controls::downPressed = false, Controls::leftPressed = false,
     Controls::rightPressed = false;
bool Controls::confirm = false, Controls::escape = false, Controls::cancel = false, Controls::restart = false,
     Controls::undoPressed = false, Controls::redoPressed = false;
bool Controls::mousePrimaryPressed = false;

namespace {
struct Held {
  bool up, down, left, right, undo, redo, confirm, escape, restart, mouse;
};
Held last{};

Held ReadHeld() {
  Held h{};
  h.up = Input::Held(Key::Up) || Input::Held(Key::W) || Input::padHeld[(int)PadButton::DpadUp];
  h.down = Input::Held(Key::Down) || Input::Held(Key::S) || Input::padHeld[(int)PadButton::DpadDown];
  h.left = Input::Held(Key::Left) || Input::Held(Key::A) || Input::padHeld[(int)PadButton::DpadLeft];
  h.right = Input::Held(Key::Right) || Input::Held(Key::D) || Input::padHeld[(int)PadButton::DpadRight];
  h.undo = Input::Held(Key::Z) || Input::Held(Key::Backspace) || Input::padHeld[(int)PadButton::X];
  h.redo = Input::Held(Key::Y) || Input::padHeld[(int)PadButton::Y];
  h.confirm = Input::Held(Key::Return) || Input::Held(Key::Space) || Input::padHeld[(int)PadButton::A];
  h.escape = Input::Held(Key::Escape) || Input::padHeld[(int)PadButton::Start];
  h.restart = Input::Held(Key::R) || Input::padHeld[(int)PadButton::Back];
  h.mouse = Input::mouseHeld[0];
  return h;
}
}  // namespace

void Controls::Init() { last = {}; }

void Controls::Update() {
  Held h = ReadHeld();
  up = h.up;
  down = h.down;
  left = h.left;
  right = h.right;
  undo = h.undo;
  redo = h.redo;
  confirmHeld = h.confirm;
  upPressed = h.up && !last.up;
  downPressed = h.down && !last.down;
  leftPressed = h.left && !last.left;
  rightPressed = h.right && !last.right;
  undoPressed = h.undo && !last.undo;
  redoPressed = h.redo && !last.redo;
  confirm = h.confirm && !last.confirm;
  escape = h.escape && !last.escape;
  cancel = false;
  restart = h.restart && !last.restart;
  mousePrimaryPressed = h.mouse && !last.mouse;
  last = h;
}

void Controls::WriteBindings(std::vector<std::string>& lines) {}
void Controls::ReadBindings(const std::vector<std::string>& lines) {}
void Controls::UnbindAll() {}
