/*
 * Feeds made-up keyboard, mouse and gamepad state into the static Input fields, lets
 * Controls::Update turn it into flags, and checks those flags frame by frame. Rebinding takes the
 * same path: StartRebind opens an operation, and the input of the following frames completes it,
 * leaves it open or cancels it. Input, Controls and Headless are shared static state, so the
 * fixture resets the first two around each test, and a test that changes focus or the pointer's
 * place in Headless sets it back itself. Input must be set before the frame that is to see it.
 */
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/World.h"
#include "input/Controls.h"
#include "platform/Input.h"
#include "platform/headless/Headless.h"

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  // Device kind 0 lets keyboard rebindings start; a test sets 1 when it needs the gamepad scheme.
  // UnbindAll brings back the default bindings that the expectations name, such as W for up and Z
  // for undo.
  void SetUp() override {
    Input::ReleaseAll();
    Input::lastDeviceKind = 0;
    Input::padStyle = 0;
    Controls::Init();
    Controls::UnbindAll();
    Log::Clear();
  }
  // A failed ASSERT can end a test while a rebinding is still open. StartRebind refuses to run
  // beside an open one, so it is cancelled here before the next test.
  void TearDown() override {
    Controls::CancelRebind();
    Controls::UnbindAll();
    Input::ReleaseAll();
  }
  // Update goes first so that it sees what the test has just put into Input. BeginFrame then
  // starts the next input frame, in which one-shot input such as wheel motion no longer counts.
  static void Frame() {
    Controls::Update();
    Input::BeginFrame();
  }
  // One frame with the key down, one with it up again.
  static void Tap(Key k) {
    Input::SetKey(k, true);
    Frame();
    // The second frame matters: without a frame with the key up, a later tap of the same key would
    // not be a new press.
    Input::SetKey(k, false);
    Frame();
  }
  static std::string Effective(const std::string& action, const std::string& group) {
    // The result is used unchecked, so the action must exist and have a binding in the group. The
    // effective path is the override if there is one, otherwise the default.
    InputAction* a = Controls::FindAction(action);
    return a->bindings[(size_t)a->BindingIndex(group)].effectivePath();
  }
  // Rebinds an action on the keyboard by pressing a key, as the controls menu does.
  static void RebindKey(const std::string& action, Key k) {
    // StartRebind only opens the operation; the tap supplies the key. A refused key leaves it
    // open, and a following RebindKey would then be turned away, so callers pass keys the action
    // accepts.
    Controls::StartRebind(action, Controls::KeyboardGroup);
    Tap(k);
  }
};

TEST_F(ControlsTest, ScriptedKeysReachTheFlagsForOneFrame) {
  // Each row ties a key to the addresses of its two flags, so the loop reads their current values
  // after every frame. Undo and confirm appear with two keys each, and Escape has two rows because
  // one press raises both escape and cancel.
  struct Case {
    Key key;
    bool* held;
    bool* pressed;
  } cases[] = {
      {Key::Up, &Controls::up, &Controls::upPressed},
      {Key::Down, &Controls::down, &Controls::downPressed},
      {Key::Left, &Controls::left, &Controls::leftPressed},
      {Key::Right, &Controls::right, &Controls::rightPressed},
      {Key::Z, &Controls::undo, &Controls::undoPressed},
      {Key::Backspace, &Controls::undo, &Controls::undoPressed},
      {Key::Y, &Controls::redo, &Controls::redoPressed},
      {Key::R, &Controls::restart, &Controls::restartPressed},
      {Key::Return, &Controls::confirm, &Controls::confirmPressed},
      {Key::Space, &Controls::confirm, &Controls::confirmPressed},
      {Key::Escape, &Controls::escape, &Controls::escapePressed},
      {Key::Escape, &Controls::cancel, &Controls::cancelPressed},
      {Key::Delete, &Controls::unbind, &Controls::unbindPressed},
  };
  for (const Case& c : cases) {
    Input::SetKey(c.key, true);
    Frame();
    EXPECT_TRUE(*c.held) << (int)c.key;
    EXPECT_TRUE(*c.pressed) << (int)c.key;
    Frame();
    EXPECT_TRUE(*c.held) << (int)c.key;
    EXPECT_FALSE(*c.pressed) << "pressed lasts one frame: " << (int)c.key;
    Input::SetKey(c.key, false);
    Frame();
    EXPECT_FALSE(*c.held) << (int)c.key;
  }
}

TEST_F(ControlsTest, ArrowKeysStillMoveAfterEveryMovementActionWasRebound) {
  RebindKey("Up", Key::I);
  RebindKey("Down", Key::K);
  RebindKey("Left", Key::J);
  RebindKey("Right", Key::L);
  EXPECT_EQ(Effective("Up", "Keyboard&Mouse"), "<Keyboard>/i");
  EXPECT_EQ(Effective("Left", "Keyboard&Mouse"), "<Keyboard>/j");

  Input::SetKey(Key::W, true);
  Frame();
  EXPECT_FALSE(Controls::up) << "W no longer moves up";
  Input::SetKey(Key::W, false);
  struct Case {
    Key arrow, letter;
    bool* held;
  } cases[] = {{Key::Up, Key::I, &Controls::up},
               {Key::Down, Key::K, &Controls::down},
               {Key::Left, Key::J, &Controls::left},
               {Key::Right, Key::L, &Controls::right}};
  for (const Case& c : cases) {
    // Arrow and letter go down one at a time with a frame of release after each; held together, a
    // working arrow would hide a letter that does nothing.
    for (Key k : {c.arrow, c.letter}) {
      Input::SetKey(k, true);
      Frame();
      EXPECT_TRUE(*c.held) << (int)k;
      Input::SetKey(k, false);
      Frame();
    }
  }
}

TEST_F(ControlsTest, RebindingOntoAnotherActionsKeySwapsThem) {
  RebindKey("Undo", Key::Y);  // Y was redo's
  EXPECT_EQ(Effective("Undo", "Keyboard&Mouse"), "<Keyboard>/y");
  EXPECT_EQ(Effective("Redo", "Keyboard&Mouse"), "<Keyboard>/z");
  EXPECT_EQ(Controls::BindingDisplay("Redo", "Keyboard&Mouse"), "Z");
  // The paths and texts above could be right while the lookup still used the old key, so Z is
  // pressed for real and has to raise redo alone.
  Input::SetKey(Key::Z, true);
  Frame();
  EXPECT_TRUE(Controls::redo);
  EXPECT_FALSE(Controls::undo);
  Input::SetKey(Key::Z, false);
  Frame();

  // Unbinding gives undo its default back, and redo the key undo had.
  Controls::Unbind("Undo", "Keyboard&Mouse");
  EXPECT_EQ(Effective("Undo", "Keyboard&Mouse"), "<Keyboard>/z");
  EXPECT_EQ(Effective("Redo", "Keyboard&Mouse"), "<Keyboard>/y");
}

TEST_F(ControlsTest, RebindingRefusesReservedKeysAndEscapeCancels) {
  Controls::StartRebind("Up", Controls::KeyboardGroup);
  EXPECT_TRUE(Controls::rebindingIgnoreMenuControls);
  ASSERT_NE(Controls::rebindOp, nullptr);
  // The second call is only logged. The operation for Up stays the current one, and the keys
  // tapped below go to it.
  Controls::StartRebind("Down", Controls::KeyboardGroup);
  EXPECT_TRUE(Log::Contains("Attempted to start rebind while one was already ongoing", 1));
  // Up is a movement action, and these keys are refused for it. All five taps meet the same open
  // operation, and Up keeps its W throughout.
  for (Key k : {Key::Space, Key::Return, Key::R, Key::Left, Key::Backspace}) Tap(k);
  ASSERT_NE(Controls::rebindOp, nullptr) << "reserved keys do not complete the rebinding";
  EXPECT_EQ(Effective("Up", "Keyboard&Mouse"), "<Keyboard>/w");
  Tap(Key::Escape);
  EXPECT_EQ(Controls::rebindOp, nullptr);
  EXPECT_EQ(Effective("Up", "Keyboard&Mouse"), "<Keyboard>/w");

  // Not movement: space is fine for restart.
  RebindKey("Restart", Key::Space);
  EXPECT_EQ(Effective("Restart", "Keyboard&Mouse"), "<Keyboard>/space");

  // A rebinding for the scheme not in use does nothing.
  Controls::StartRebind("Undo", Controls::GamepadGroup);
  EXPECT_EQ(Controls::rebindOp, nullptr);
  // The same call that did nothing under device kind 0 opens an operation once the gamepad is the
  // device in use.
  Input::lastDeviceKind = 1;
  Controls::StartRebind("Undo", Controls::GamepadGroup);
  ASSERT_NE(Controls::rebindOp, nullptr);
  Input::padHeld[(int)PadButton::Start] = true;  // start cancels on a pad
  Frame();
  EXPECT_EQ(Controls::rebindOp, nullptr);
}

TEST_F(ControlsTest, OverrideLinesRoundTrip) {
  RebindKey("Undo", Key::U);
  RebindKey("Left", Key::Q);
  // D is already the default of Right, so this leaves no override. Of the four rebindings made
  // here, three lines are therefore written.
  RebindKey("Right", Key::D);  // its own default: no override is kept
  Input::lastDeviceKind = 1;
  // The pad binding of Redo has an identifier of its own, so its line says nothing about Redo's
  // key on the keyboard.
  Controls::StartRebind("Redo", Controls::GamepadGroup);
  Input::padHeld[(int)PadButton::LeftShoulder] = true;
  Frame();
  Input::padHeld[(int)PadButton::LeftShoulder] = false;
  Frame();

  std::vector<std::string> lines;
  Controls::WriteRebinds(lines);
  ASSERT_EQ(lines.size(), 3u);
  // The order does not follow the rebindings: Undo was changed before Left, yet Left is written
  // first.
  EXPECT_EQ(lines[0], "fb96e193-7dfa-4018-a9ea-87c5dcd38f56 <Keyboard>/q");  // Left, in map order
  EXPECT_EQ(lines[1], "9db066e6-c2eb-4918-8eaa-57293ec7e766 <Keyboard>/u");
  EXPECT_EQ(lines[2], "50b3277d-78b6-4c6e-9c4f-0793d3dc45eb <Gamepad>/leftShoulder");

  // Back to the defaults first; otherwise the overrides still in memory would make the reading
  // below look successful even if it did nothing.
  Controls::UnbindAll();
  EXPECT_EQ(Effective("Undo", "Keyboard&Mouse"), "<Keyboard>/z");
  std::vector<std::string> stored = lines;
  // Lines a hand-edited file may hold are skipped; the rest still apply.
  stored.push_back("not-a-guid <Keyboard>/x");
  // This is Undo's identifier without a path. Skipping it must leave the U that Undo got from the
  // second stored line.
  stored.push_back("9db066e6-c2eb-4918-8eaa-57293ec7e766");
  // A real identifier, that of Up, with a key that does not exist: Up has to stay on W.
  stored.push_back("71983E74698B4636AF5405355440E086 <Keyboard>/banana");
  stored.push_back("00000000-0000-0000-0000-000000000000 <Keyboard>/x");
  Controls::ReadBindings(stored);
  std::vector<std::string> again;
  Controls::WriteRebinds(again);
  EXPECT_EQ(again, lines);
  EXPECT_EQ(Effective("Up", "Keyboard&Mouse"), "<Keyboard>/w");

  // Identifiers read the same in any letter case and without hyphens.
  Controls::ReadRebind("71983E74698B4636AF5405355440E086", "<Keyboard>/t");
  EXPECT_EQ(Effective("Up", "Keyboard&Mouse"), "<Keyboard>/t");
}

TEST_F(ControlsTest, StickSnapsToFourDirections) {
  struct Case {
    // Each exact diagonal goes to its clockwise neighbour: up-right gives right, down-right down,
    // down-left left and up-left up. A tie therefore never holds two directions.
    float x, y;  // as the pad reports them: y downward
    bool* held;
  } cases[] = {
      {0.1f, -1, &Controls::up},    // up and slightly right
      {1, -1, &Controls::right},    // up-right diagonal: clockwise from it
      {-1, -1, &Controls::up},      // up-left
      {-1, 1, &Controls::left},     // down-left
      {1, 1, &Controls::down},      // down-right
      {-1, 0.2f, &Controls::left},
  };
  for (const Case& c : cases) {
    // Scaling by 0.7 keeps a diagonal at a length of about 0.99, within the reach of a round
    // stick, and still well outside the dead zone.
    Input::padAxis[(int)PadAxis::LeftX] = c.x * 0.7f;
    Input::padAxis[(int)PadAxis::LeftY] = c.y * 0.7f;
    Frame();
    EXPECT_TRUE(*c.held) << c.x << "," << c.y;
    // The flags add up as 0 or 1 each, so a sum of 1 shows that the expected direction is the only
    // one held.
    int heldCount = Controls::up + Controls::down + Controls::left + Controls::right;
    EXPECT_EQ(heldCount, 1);
    Input::padAxis.fill(0);
    Frame();
  }
  // Pressed fires on the frame the stick starts pointing a way, and again on a new way.
  Input::padAxis[(int)PadAxis::LeftX] = 0.9f;
  Frame();
  EXPECT_TRUE(Controls::rightPressed);
  Frame();
  EXPECT_TRUE(Controls::right);
  EXPECT_FALSE(Controls::rightPressed);
  // Both axes change before the same frame, so the stick goes from right to down without resting
  // between; the new direction must still count as pressed.
  Input::padAxis[(int)PadAxis::LeftX] = 0;
  Input::padAxis[(int)PadAxis::LeftY] = 0.9f;
  Frame();
  EXPECT_TRUE(Controls::downPressed);
  EXPECT_FALSE(Controls::right);
  // Inside the dead zone the stick is at rest.
  Input::padAxis[(int)PadAxis::LeftY] = 0.05f;
  Frame();
  EXPECT_FALSE(Controls::down);
}

TEST_F(ControlsTest, KeysHideTheCursorAndTheMouseShowsIt) {
  Headless::pointerInWindow = true;
  Input::mouseMoved = true;
  Frame();
  EXPECT_TRUE(Headless::cursorVisible);
  Input::SetKey(Key::Right, true);
  Frame();
  EXPECT_FALSE(Headless::cursorVisible);
  EXPECT_TRUE(World::InspectMouseIdle);
  Input::SetKey(Key::Right, false);
  // Position and moved flag are set together, as a real motion would give both.
  Input::mouseX += 3;
  Input::mouseMoved = true;
  Frame();
  EXPECT_TRUE(Headless::cursorVisible);
  EXPECT_FALSE(World::InspectMouseIdle);

  Headless::pointerInWindow = false;  // a pointer elsewhere is left alone
  // The cursor is visible from the step before. With the pointer outside the window the key press
  // must leave it so, where the same key hid it above.
  Input::SetKey(Key::Right, true);
  Frame();
  EXPECT_TRUE(Headless::cursorVisible);
  Headless::pointerInWindow = true;
}

TEST_F(ControlsTest, MouseButtonsAndPositionFromTheBottom) {
  Headless::screenHeight = 1080;
  Input::mouseX = 100;
  Input::mouseY = 80;
  Input::mouseHeld[0] = true;
  Input::mouseWheel = 2;
  Frame();
  EXPECT_EQ(Controls::mouseX, 100);
  // Input counts y from the top and Controls from the bottom: 1080 - 80 = 1000.
  EXPECT_EQ(Controls::mouseY, 1000);
  EXPECT_TRUE(Controls::lmb);
  EXPECT_TRUE(Controls::lmbPressed);
  EXPECT_EQ(Controls::scrollY, 2);
  Frame();
  EXPECT_FALSE(Controls::lmbPressed);
  EXPECT_EQ(Controls::scrollY, 0);
  Input::mouseHeld[0] = false;
  Frame();
  EXPECT_TRUE(Controls::lmbReleased);
  // The button was released in the frame before, so lost focus is the one thing that keeps this
  // new press from counting.
  Headless::hasFocus = false;  // a click that brings the window forward is not a press
  Input::mouseHeld[0] = true;
  Frame();
  EXPECT_FALSE(Controls::lmbPressed);
  Headless::hasFocus = true;
}

// A touchpad tap can go down and up between two frames: it is still a click, pressed and
// released in that frame, and only in that frame.
TEST_F(ControlsTest, AClickWithinOneFrameIsNotLost) {
  struct Case {
    const char* what;
    int button;
    bool heldBefore;
  };
  const Case cases[] = {{"left tap", 0, false}, {"right tap", 1, false}, {"left let go and pressed again", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last case may leave a button down. The frame after the release uses up its released
    // flag, which would otherwise show in this case.
    Input::ReleaseAll();
    Frame();
    if (c.heldBefore) {
      Input::MouseButton(c.button, true);
      Frame();
      Input::MouseButton(c.button, false);
      // The button is down before and after, so comparing the state of two frames would show no
      // change. Both events have to be remembered for pressed and released to appear.
      Input::MouseButton(c.button, true);
    } else {
      Input::MouseButton(c.button, true);
      Input::MouseButton(c.button, false);
    }
    Frame();
    bool pressed = c.button == 0 ? Controls::lmbPressed : Controls::rmbPressed;
    bool released = c.button == 0 ? Controls::lmbReleased : Controls::rmbReleased;
    bool held = c.button == 0 ? Controls::lmb : Controls::rmb;
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(released);
    // The held flag follows the last event: a tap ends with the button up, a second press with it
    // down.
    EXPECT_EQ(held, c.heldBefore);
    Frame();
    EXPECT_FALSE(c.button == 0 ? Controls::lmbPressed : Controls::rmbPressed);
    EXPECT_FALSE(c.button == 0 ? Controls::lmbReleased : Controls::rmbReleased);
  }
}

TEST_F(ControlsTest, BindingTexts) {
  EXPECT_EQ(Controls::UpNRDisplayString, "Up Arrow");
  EXPECT_EQ(Controls::UndoNRDisplayString, "Backspace");
  EXPECT_EQ(Controls::BindingDisplay("Up", "Keyboard&Mouse"), "W");
  EXPECT_EQ(Controls::BindingDisplay("Up", "Gamepad"), "D-Pad/Up");
  // An empty group lists the texts of all the action's bindings, joined by bars; a named group
  // gives only its own.
  EXPECT_EQ(Controls::BindingDisplay("Submit", ""), "Enter | Space | Num Enter | A");
  Input::padStyle = 1;
  // The binding is the same as before; only the pad style changes its text from A to Cross.
  EXPECT_EQ(Controls::BindingDisplay("Submit", "Gamepad"), "Cross");
  EXPECT_EQ(Controls::BindingDisplay("Nothing", "Gamepad"), "");
  EXPECT_EQ(Controls::ControlIcon("Undo", ""), 0);  // no icon set: the menus fall back to text
}

}  // namespace
