// A controller in the window: SDL's virtual joystick, plugged in while the
// game runs, plays through the window host as the mapping says: A presses
// the mouse button, a d-pad press moves the pointer one cell, Start pauses,
// and at the initials the d-pad and A type a letter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "hosts/common/gamepad.h"
#include "hosts/sdl/sdl_device.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/surface.h"
#include "window_fixture.h"

namespace kelvarin::testing {
namespace {

class GamepadWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped()) return;
    setenv("DISPLAY", display_->Name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("DISPLAY");
    WindowFixture::TearDown();
  }
};

// Lets a tenth of a second pass: the host looks at the controller at the
// end of each slice.
void Pass(Machine& pc) { pc.device.WaitUntil(pc, pc.device.Now() + 100000); }

void Tap(Machine& pc, SDL_Joystick* pad, SDL_GameControllerButton button) {
  SDL_JoystickSetVirtualButton(pad, button, 1);
  Pass(pc);
  SDL_JoystickSetVirtualButton(pad, button, 0);
  Pass(pc);
}

TEST_F(GamepadWindowTest, AControllerPluggedInWhilePlayingWorksAtOnce) {
  SdlDevice device(WindowStart{});
  Machine pc(device);
  MouseReset(pc);
  SetGraphicsMode(pc.surface);
  ShowMouse(pc);
  Pass(pc);  // the window opens

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  const int index =
      SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  Pass(pc);

  const int x = pc.mouse.x, y = pc.mouse.y;
  Tap(pc, pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(pc.mouse.x, x + CellStepX) << "one cell to the right";
  Tap(pc, pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(pc.mouse.y, y + CellStepY) << "one cell down";
  Tap(pc, pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(pc.mouse.presses[LeftButton], 1);
  Tap(pc, pad, SDL_CONTROLLER_BUTTON_START);
  ASSERT_EQ(pc.keyboard.keys.size(), 1u);
  EXPECT_EQ(KeystrokeWord(pc.keyboard.keys.front()), "P");
  pc.keyboard.keys.clear();

  // The stick pushed right for a while glides the pointer there.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  pc.device.WaitUntil(pc, pc.device.Now() + 500000);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  Pass(pc);
  EXPECT_GT(pc.mouse.x, x + 3 * CellStepX) << "the stick glides";

  {
    const AskingKeys initials(pc.keyboard, KeysAsked::Initials);
    Tap(pc, pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(pc, pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(pc, pad, SDL_CONTROLLER_BUTTON_A);
    Tap(pc, pad, SDL_CONTROLLER_BUTTON_START);
  }
  ASSERT_EQ(pc.keyboard.keys.size(), 2u);
  EXPECT_EQ(KeystrokeWord(pc.keyboard.keys[0]), "C");
  EXPECT_EQ(KeystrokeWord(pc.keyboard.keys[1]), "Enter");

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace kelvarin::testing
