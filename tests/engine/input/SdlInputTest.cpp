/*
 * Feeds hand-made SDL events to FeedSdlEvent and checks what becomes of them in an InputService.
 * The return value says whether an event was taken; its effect is read after the next Step. The
 * helpers fill in the union member that belongs to the event type, so the tests open no SDL
 * window.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/InputService.h"
#include "engine/input/SdlInput.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

// A window of 400 × 300 units drawn at twice the pixels.
const SdlScreen kScreen{{400, 300}, {800, 600}};

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// state is the mask of buttons held during the move, which is what tells a drag from hovering.
SDL_Event MouseMotion(int x, int y, Uint32 state, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.state = state;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, unlike the
// mouse's window units.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

TEST(SdlInputTest, TheLeftMouseButtonIsFingerZeroInPixelsFromTheBottomLeft) {
    testing::TestWorld test;
    InputService& input = test.GetWorld().Service<InputService>();
    EXPECT_TRUE(FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50), kScreen, input));
    test.Step();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    // At two pixels a unit x is 100 * 2 = 200, and y, counted from the bottom, is 600 - 50 * 2 =
    // 500.
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(200, 500));

    EXPECT_FALSE(FeedSdlEvent(MouseMotion(300, 50, 0), kScreen, input));  // no button: hovering
    EXPECT_TRUE(FeedSdlEvent(MouseMotion(150, 50, SDL_BUTTON_LMASK), kScreen, input));
    test.Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(300, 500));

    // Releasing the right button must not lift the finger that the left one holds.
    EXPECT_FALSE(FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 150, 50, 0, SDL_BUTTON_RIGHT), kScreen, input));
    EXPECT_TRUE(FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 150, 50), kScreen, input));
    test.Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(SdlInputTest, FingersAreNumberedAsOnAPhoneAndTheirMouseEchoesIgnored) {
    testing::TestWorld test;
    InputService& input = test.GetWorld().Service<InputService>();
    EXPECT_TRUE(FeedSdlEvent(Finger(SDL_FINGERDOWN, 4242, 0.25f, 0.f), kScreen, input));
    EXPECT_TRUE(FeedSdlEvent(Finger(SDL_FINGERDOWN, 17, 0.5f, 1.f), kScreen, input));
    // SDL can report one press twice, as a mouse event made from a touch or a touch made from the
    // mouse. The special ids mark these echoes; taking them would add touches, and the count below
    // would not be 2.
    EXPECT_FALSE(FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID), kScreen, input));
    EXPECT_FALSE(FeedSdlEvent(Finger(SDL_FINGERDOWN, 0, 0.9f, 0.9f, SDL_MOUSE_TOUCHID), kScreen, input));
    test.Step();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(200, 600));  // device finger 4242 came first
    EXPECT_EQ(input.GetTouch(1).position, glm::vec2(400, 0));

    EXPECT_TRUE(FeedSdlEvent(Finger(SDL_FINGERUP, 4242, 0.25f, 0.f), kScreen, input));
    // The first step shows the lifted finger as ended and the second drops it, which frees id 0
    // while finger 17 keeps id 1.
    test.Step();
    test.Step();
    EXPECT_TRUE(FeedSdlEvent(Finger(SDL_FINGERDOWN, 99, 0.f, 0.f), kScreen, input));  // takes id 0 again
    test.Step();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
}

TEST(SdlInputTest, KeyReleasesOfKnownKeysOnly) {
    testing::TestWorld test;
    InputService& input = test.GetWorld().Service<InputService>();
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.keysym.sym = SDLK_q;
    SDL_Event press = release;
    press.type = SDL_KEYDOWN;
    SDL_Event panelKey = release;
    panelKey.key.keysym.sym = SDLK_F1;
    SDL_Event unknown = release;
    unknown.key.keysym.sym = SDLK_F13;
    EXPECT_TRUE(FeedSdlEvent(release, kScreen, input));
    EXPECT_TRUE(FeedSdlEvent(panelKey, kScreen, input));
    // A press is not taken even for a known key, and F13 is refused even as a release.
    EXPECT_FALSE(FeedSdlEvent(press, kScreen, input));
    EXPECT_FALSE(FeedSdlEvent(unknown, kScreen, input));
    test.Step();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Q));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::F1));
}

}  // namespace
}  // namespace engine
