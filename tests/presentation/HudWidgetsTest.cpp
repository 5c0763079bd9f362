/*
 * Checks small display components: a progress ring, a money counter, a frame rate label, a tracker
 * and a billboard that follow the camera, and scale animations. The tests build nodes in a
 * TestWorld, feed the components through events or direct calls, step frames and read the text,
 * scale, material or position that results. Where a component needs its references when it wakes,
 * its node is kept inactive until they are set. The expected numbers rest on the world's frame
 * time, 0.02 s in these tests.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/ViewportCamera.h"
#include "presentation/BillBoard.h"
#include "presentation/IProgressBar.h"
#include "presentation/MoneyDisplayText.h"
#include "presentation/ProgressView.h"
#include "presentation/ScaleAnimations.h"
#include "presentation/ShowFps.h"
#include "presentation/WorldPositionTracker.h"

namespace {

using engine::Node;

// Stands in for something being filled. The view is given the node that holds it, and the test
// raises progress by hand through the same event that the view listens to.
class Filling : public engine::Component, public IProgressBar {
public:
    engine::Event<float, float>& OnProgressEvent() override { return _progress; }
    engine::Event<>& OnReset() override { return _reset; }

private:
    engine::Event<float, float> _progress;
    engine::Event<> _reset;
};

struct ArcCase {
    float target;
    float current;
    float arc;
};

// The arc is current / target * 360, so 30 of 120 gives 90 degrees. A target of 0 must give 0,
// since dividing would yield NaN for 0 of 0 and infinity for 3 of 0.
TEST(ProgressRing, ArcIsTheFilledShareInDegreesAndEmptyWhenThereIsNothingToFill) {
    const ArcCase cases[] = {
        {120.f, 30.f, 90.f}, {10.f, 10.f, 360.f}, {0.f, 0.f, 0.f}, {0.f, 3.f, 0.f}, {5.f, 0.f, 0.f}};
    engine::testing::TestWorld world;
    Node& sink = world.CreateNode("Sink");
    Filling& filling = sink.AddComponent<Filling>();
    Node& ring = world.CreateNode("Ring");
    // The ring sleeps until SetTarget has run, so the view already has its target when it is
    // activated.
    ring.SetActive(false);
    engine::SpriteRenderer& renderer = ring.AddComponent<engine::SpriteRenderer>();
    ProgressView& view = ring.AddComponent<ProgressView>();
    view.SetTarget(sink, renderer);
    ring.SetActive(true);
    for (const ArcCase& c : cases) {
        filling.OnProgressEvent().Raise(c.target, c.current);
        EXPECT_FLOAT_EQ(renderer.GetMaterial().GetFloat(ProgressView::Arc), c.arc)
            << c.current << " of " << c.target;
        EXPECT_EQ(view.TargetValue(), c.target);
    }
}

// ---- Texts -------------------------------------------------------------------------------

class MoneyCounter : public ::testing::Test {
protected:
    // Both components are added while the label is inactive, so the Text is there by the time
    // MoneyDisplayText wakes. This is also why text and display are pointers filled in here, not
    // references bound at declaration like the others.
    MoneyCounter() {
        label.SetActive(false);
        text = &label.AddComponent<engine::Text>();
        display = &label.AddComponent<MoneyDisplayText>();
        label.SetActive(true);
    }

    // The text after each of `frames` frames.
    std::vector<std::string> TextsOver(int frames) {
        std::vector<std::string> texts;
        for (int i = 0; i < frames; ++i) {
            world.Step();
            texts.push_back(text->GetText());
        }
        return texts;
    }

    // Must stay ahead of gameManager and label, which are created from it in the order of
    // declaration.
    engine::testing::TestWorld world;
    GameManager& gameManager = world.CreateNode("GameManager").AddComponent<GameManager>();
    Node& label = world.CreateNode("Money");
    engine::Text* text = nullptr;
    MoneyDisplayText* display = nullptr;
};

TEST_F(MoneyCounter, ShowsTheStartingBalanceAtOnceThenCountsToEachNewOneInASecond) {
    gameManager.SetMoney(40);
    display->Construct(gameManager);
    EXPECT_EQ(text->GetText(), "40");

    display->OnMoneyChanged(250);
    // 50 frames of 0.02 s make the one second that a count lasts.
    const std::vector<std::string> counted = TextsOver(50);
    EXPECT_EQ(counted.back(), "250");
    int previous = 40;
    int intermediates = 0;
    for (const std::string& shown : counted) {
        const int value = std::stoi(shown);
        EXPECT_GE(value, previous);
        // Counts the values strictly between the two balances. A display that jumped from 40 to
        // 250 would pass the ordering check but leave this at 0.
        intermediates += value != 40 && value != 250 ? 1 : 0;
        previous = value;
    }
    EXPECT_GT(intermediates, 10);
    EXPECT_NE(counted[40], "250");  // still counting after 0.8 s
}

TEST(MoneyCounterOnAHiddenScreen, ShowsTheBalanceWhenInjectedBeforeItsScreenWasEverShown) {
    engine::testing::TestWorld world;
    GameManager& gameManager = world.CreateNode("GameManager").AddComponent<GameManager>();
    gameManager.SetMoney(40);
    Node& screen = world.CreateNode("GameScreen");
    // The whole screen is inactive before the label is made, so the display has never been active
    // when Construct reaches it. The check comes after activation and one frame, so a late wake-up
    // that overwrote the balance would show too.
    screen.SetActive(false);
    Node& label = screen.CreateChild("Money");
    engine::Text& text = label.AddComponent<engine::Text>();
    MoneyDisplayText& display = label.AddComponent<MoneyDisplayText>();

    display.Construct(gameManager);
    screen.SetActive(true);
    world.Step();
    EXPECT_EQ(text.GetText(), "40");
}

TEST_F(MoneyCounter, ANewBalanceStopsTheCountStillRunning) {
    display->Construct(gameManager);
    display->OnMoneyChanged(1000);
    // Lets the first count run for 0.2 s, well short of its second, so it is still going when the
    // new balance arrives.
    TextsOver(10);
    display->OnMoneyChanged(0);
    // Exactly one tween left means that the old one was stopped and not merely joined by the new
    // one.
    EXPECT_EQ(world.GetWorld().Service<engine::Tweens>().ActiveCount(), 1u);
    const std::vector<std::string> counted = TextsOver(60);
    // 1000 is an upper bound, as the first count never got there. From here values may only fall;
    // a surviving old count would push some of them up again.
    int previous = 1000;
    for (const std::string& shown : counted) {
        const int value = std::stoi(shown);
        EXPECT_LE(value, previous) << "the old count still writes its own values";
        previous = value;
    }
    EXPECT_EQ(counted.back(), "0");
}

TEST(FrameRateLabel, ShowsTheMeanRateOfTheLastTwentyFrames) {
    engine::testing::TestWorld world{{}, 0.02f};
    Node& label = world.CreateNode("Fps");
    label.SetActive(false);
    engine::Text& text = label.AddComponent<engine::Text>();
    label.AddComponent<ShowFps>().SetText(text);
    label.SetActive(true);
    // The label stays empty while its window of 20 frames fills and is written on the next one. At
    // 0.02 s a frame the rate is 1 / 0.02 = 50.
    world.Step(20);
    EXPECT_EQ(text.GetText(), "");
    world.Step();
    EXPECT_EQ(text.GetText(), "50");
}

// ---- World to screen ---------------------------------------------------------------------

// A camera at the origin looking down +z whose view spans x and y from -5 to 5.
class FlatCamera : public engine::Component, public engine::IViewportCamera {
public:
    // World -5 maps to 0 and 5 maps to 1 on both axes, with z passed on as depth. The node's
    // rotation plays no part, so the camera can be tilted for the billboard without shifting the
    // tracker's expected spot.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const override {
        return {world.x / 10.f + 0.5f, world.y / 10.f + 0.5f, world.z};
    }
    Node& CameraNode() const override { return GetNode(); }
};

TEST(WorldTracking, TrackerEasesTowardsTheSpotAndBillboardFacesTheCameraWay) {
    engine::testing::TestWorld world;
    Node& camera = world.CreateNode("Camera");
    camera.SetRotation(glm::angleAxis(glm::radians(30.f), glm::vec3(1.f, 0.f, 0.f)));
    camera.AddComponent<FlatCamera>();
    Node& target = world.CreateNode("Target");
    target.SetPosition({2.f, -1.f, 4.f});
    Node& canvas = world.CreateNode("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::RectTransform& canvasRect = canvas.AddComponent<engine::RectTransform>();
    Node& tag = canvas.CreateChild("PriceTag");
    engine::RectTransform& tagRect = tag.AddComponent<engine::RectTransform>();
    Node& tracking = world.CreateNode("Tracker");
    // Kept inactive until the three public references are set, as the tracker has no setter that
    // could start it later.
    tracking.SetActive(false);
    WorldPositionTracker& tracker = tracking.AddComponent<WorldPositionTracker>();
    tracker.WorldObject = target;
    tracker.UI_Element = tagRect;
    tracker.CanvasRect = canvasRect;
    target.AddComponent<BillBoard>();
    tracking.SetActive(true);

    // Viewport (0.7, 0.4) on a 1080 x 1920 canvas, centred; a rate of 10 per second at 0.02 s frames.
    const glm::vec2 spot{0.7f * 1080.f - 540.f, 0.4f * 1920.f - 960.f};
    // The spot is (216, -192). One frame covers 10 * 0.02 = 0.2 of the way, from 0 to (43.2,
    // -38.4).
    world.Step();
    EXPECT_NEAR(tagRect.anchoredPosition.x, spot.x * 0.2f, 1e-3f);
    EXPECT_NEAR(tagRect.anchoredPosition.y, spot.y * 0.2f, 1e-3f);
    // Each frame leaves 0.8 of the remaining distance, so after 101 frames in all practically
    // nothing is left.
    world.Step(100);
    EXPECT_NEAR(tagRect.anchoredPosition.x, spot.x, 1e-2f);
    EXPECT_NEAR(tagRect.anchoredPosition.y, spot.y, 1e-2f);

    // A dot product of 1 means that both look in the same direction: the billboard copies the
    // camera's heading and does not turn towards its position.
    EXPECT_NEAR(glm::dot(target.Forward(), camera.Forward()), 1.f, 1e-5f);
}

TEST(WorldTracking, BillboardFollowsTheEnginesMainCamera) {
    engine::testing::TestWorld world;
    Node& camera = world.CreateNode("Main Camera");
    camera.SetRotation(glm::angleAxis(glm::radians(-40.f), glm::vec3(0.f, 1.f, 0.f)));
    camera.AddComponent<engine::Camera>();
    Node& sign = world.CreateNode("Sign");
    sign.AddComponent<BillBoard>();
    // No camera is handed to the billboard, so it has to find the main one by itself.
    world.Step();
    EXPECT_NEAR(glm::dot(sign.Forward(), camera.Forward()), 1.f, 1e-5f);
}

// The rig places the camera after all frame updates too; what follows it must see this frame's pose.
TEST(WorldTracking, BillboardAndTrackerSeeTheCameraWhereTheRigPutItThisFrame) {
    engine::testing::TestWorld world;
    Node& shot = world.CreateNode("Shot");
    shot.SetPosition({0.f, 12.f, -10.f});
    shot.SetRotation(glm::angleAxis(glm::radians(50.f), glm::vec3(1.f, 0.f, 0.f)));
    shot.AddComponent<engine::VirtualCamera>();
    Node& camera = world.CreateNode("Main Camera");
    // The camera node starts at the origin without rotation and gets the shot's pose from the
    // brain during the step. A billboard or tracker updated before the brain would use the old
    // pose and miss the values below.
    engine::Camera& lens = camera.AddComponent<engine::Camera>();
    camera.AddComponent<engine::CameraBrain>();
    Node& sign = world.CreateNode("Sign");
    sign.SetPosition({1.f, 0.f, 2.f});
    sign.AddComponent<BillBoard>();
    Node& canvas = world.CreateNode("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::RectTransform& canvasRect = canvas.AddComponent<engine::RectTransform>();
    engine::RectTransform& tagRect = canvas.CreateChild("Tag").AddComponent<engine::RectTransform>();
    WorldPositionTracker& tracker = world.CreateNode("Tracker").AddComponent<WorldPositionTracker>();
    tracker.WorldObject = sign;
    tracker.UI_Element = tagRect;
    tracker.CanvasRect = canvasRect;

    world.Step();
    ASSERT_EQ(camera.Position(), shot.Position()) << "the brain cuts to its first camera";
    EXPECT_NEAR(glm::dot(sign.Forward(), camera.Forward()), 1.f, 1e-5f);
    // Computed after the step from the camera's final pose, and compared with 0.2 of the way
    // there, the share covered in the first frame.
    const glm::vec3 seen = lens.WorldToViewportPoint(sign.Position());
    const glm::vec2 size = canvasRect.CanvasRect().size;
    const glm::vec2 spot{seen.x * size.x - size.x * 0.5f, seen.y * size.y - size.y * 0.5f};
    EXPECT_NEAR(tagRect.anchoredPosition.x, spot.x * 0.2f, 1e-2f);
    EXPECT_NEAR(tagRect.anchoredPosition.y, spot.y * 0.2f, 1e-2f);
}

// ---- Pops --------------------------------------------------------------------------------

TEST(ScalePop, PlaysItsStepsInOrderAndPulseSkipsTheJumpToNothing) {
    engine::testing::TestWorld world;
    Node& node = world.CreateNode("Coin");
    ScaleStepAnim& pop = node.AddComponent<ScaleStepAnim>();
    world.Step();

    pop.Play();
    world.Step();
    const glm::vec3 early = node.LocalScale();  // 0.02 s into the stretch from nothing
    EXPECT_GT(early.x, 0.f);
    EXPECT_LT(early.x, 2.f);
    // Brings the time since Play to 0.10 s, where the stretch peaks at 2 wide and 0.3 high. The
    // further 0.65 s ends the pop at 0.75 s, back at scale 1.
    world.StepSeconds(0.08);
    EXPECT_NEAR(node.LocalScale().x, 2.f, 1e-3f);
    EXPECT_NEAR(node.LocalScale().y, 0.3f, 1e-3f);
    world.StepSeconds(0.65);
    EXPECT_NEAR(node.LocalScale().x, 1.f, 1e-4f);
    EXPECT_NEAR(node.LocalScale().z, 1.f, 1e-4f);

    pop.Pulse();
    world.Step();
    EXPECT_GT(node.LocalScale().x, 1.f);  // from its own scale straight towards the stretch
}

// A pulse runs on the tweens of the pulse before it, cleared and used again: each must look the same,
// whether it starts from rest or cuts into one still playing.
TEST(ScalePop, EveryPulseTracesTheSameScalesAsTheFirst) {
    engine::testing::TestWorld world;
    Node& node = world.CreateNode("Cow");
    ScaleStepAnim& pop = node.AddComponent<ScaleStepAnim>();
    world.Step();
    // Starts a pulse and records the scale after each frame. 40 frames are 0.8 s, enough to
    // settle, so the next pulse starts from rest.
    const auto trace = [&](int frames) {
        pop.Pulse();
        std::vector<glm::vec3> scales;
        for (int i = 0; i < frames; ++i) {
            world.Step();
            scales.push_back(node.LocalScale());
        }
        return scales;
    };
    const std::vector<glm::vec3> first = trace(40);
    EXPECT_EQ(node.LocalScale(), glm::vec3(1.f)) << "it settles where it began";
    // Compared exactly, without a tolerance, so that any value left behind in a reused tween shows
    // up.
    EXPECT_EQ(trace(40), first);
    // Stops recording after 0.1 s with the pulse still playing, so the next call cuts into it.
    // That one starts from a stretched scale but must still settle at exactly 1, not at the scale
    // it found.
    trace(5);
    const std::vector<glm::vec3> cutIn = trace(40);
    EXPECT_NE(cutIn.front(), first.front()) << "a pulse cutting in goes on from where the last one was";
    EXPECT_EQ(cutIn.back(), glm::vec3(1.f));
    EXPECT_EQ(trace(40), first) << "and the next from rest is the first again";
}

TEST(ScalePop, PlaysOnStartOnlyForObjectsMadeAfterTheLevelSettled) {
    engine::testing::TestWorld world;
    Node& early = world.CreateNode("Early");
    early.SetActive(false);
    // The flag is set while the node is inactive, so it is already in place when the component
    // starts.
    early.AddComponent<ScaleStepAnim>().SetPlayOnStart(true);
    early.SetActive(true);
    world.Step(2);
    EXPECT_EQ(early.LocalScale(), glm::vec3(1.f));

    // By now 1.04 s have passed in this world, against none when the early node was activated, and
    // that difference alone decides whether the same setup plays.
    world.StepSeconds(1.0);
    Node& late = world.CreateNode("Late");
    late.SetActive(false);
    late.AddComponent<ScaleStepAnim>().SetPlayOnStart(true);
    late.SetActive(true);
    world.Step();
    EXPECT_NE(late.LocalScale(), glm::vec3(1.f));
}

}  // namespace
