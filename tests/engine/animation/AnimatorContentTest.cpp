/*
 * Follows animator content from its JSON text to the result on screen nodes: tracks sampled into
 * transforms and material colours, layers and cross-fades blended by weight, a scene that names
 * its controller, and faulty controllers refused with a JSON pointer and a message. Content is
 * written into the fixture's assets and then loaded by name, so the write has to come first.
 * Expected poses rest on a step of 0.02 s: 25 steps are half of a one-second clip. Checks on
 * values at a given time are therefore tied to both the step count and the keys in `kCube`.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "AnimatorFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/render/MeshRenderer.h"

namespace animation_test {
namespace {

// A cube on a "Body" child: the base layer bobs it up and turns it, the "Mask" layer pushes it sideways,
// and a colour track tints it.
constexpr const char* kCube = R"({"kind": "asset", "type": "AnimatorController", "fields": {
  "layers": [
    {"name": "Base Layer", "states": [
      {"name": "Bob", "clip": "Bob", "length": 1, "tracks": [
        {"path": "Body", "property": "Position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 2, 0]}]},
        {"path": "Body", "property": "Rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}],
       "colorTracks": [{"path": "Body", "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 1]}]}]},
      {"name": "Still", "clip": "Still", "length": 1, "loop": true, "tracks": [
        {"path": "Body", "property": "Position", "keys": [{"time": 0, "value": [0, 4, 0]}]}]}]},
    {"name": "Mask", "weight": 0, "states": [
      {"name": "Push", "clip": "Push", "length": 1, "loop": true, "tracks": [
        {"path": "Body", "property": "Position", "keys": [{"time": 0, "value": [6, 4, 0]}]},
        {"path": "Lost/Arm", "property": "Scale", "keys": [{"time": 0, "value": [2, 2, 2]}]}]}]}]}})";

class AnimatorPoseTest : public AnimatorTest {
protected:
    // Adds the child that the tracks name as "Body" before the first step. No "Lost/Arm" is made,
    // which leaves one track of the "Mask" layer without a node on purpose.
    engine::Animator& MakeCube() {
        engine::Animator& animator = MakeAnimator(kCube, "Anim/Cube");
        body = &hero->CreateChild("Body");
        return animator;
    }
    // Not owned: the node belongs to `hero`, and the pointer is null until MakeCube has run.
    engine::Node* body = nullptr;
};

TEST_F(AnimatorPoseTest, TracksMoveTheNodesTheyName) {
    engine::Animator& animator = MakeCube();
    auto& renderer = body->AddComponent<engine::MeshRenderer>();
    body->SetLocalScale({3.f, 3.f, 3.f});  // no track animates scale: game code keeps it
    test.Step(25);                         // half the clip
    // Halfway between the keys at 0 s and 1 s: x and y go from 0 to 2 and so stand at 1, while the
    // turn from 0 to 90 degrees stands at 45.
    EXPECT_NEAR(body->LocalPosition().x, 1.f, 1e-4f);
    EXPECT_NEAR(body->LocalPosition().y, 1.f, 1e-4f);
    // The tolerance is wider than for positions because the angle goes through a quaternion and
    // back to degrees.
    EXPECT_NEAR(engine::ToEulerDegrees(body->LocalRotation()).y, 45.f, 1e-2f);
    // The one Scale track in the controller belongs to "Lost/Arm", so nothing may write a scale to
    // this node, not even a default of 1.
    EXPECT_EQ(body->LocalScale(), glm::vec3(3.f));
    engine::Color tint;
    ASSERT_TRUE(animator.GetAnimatedColor("Body", "_Color", tint));
    // Red falls from 1 to 0 and blue rises from 0 to 1 over the clip, so both are 0.5 at its
    // middle.
    EXPECT_NEAR(tint.r, 0.5f, 1e-4f);
    EXPECT_NEAR(tint.b, 0.5f, 1e-4f);
    EXPECT_EQ(renderer.GetMaterial(0).GetColor("_Color"), tint) << "written into the renderer's material";
    // The lookup has to match exactly: another property name finds nothing, and neither does a
    // last argument of 1, though the same path and property succeed without it.
    EXPECT_FALSE(animator.GetAnimatedColor("Body", "_ColorDim", tint));
    EXPECT_FALSE(animator.GetAnimatedColor("Body", "_Color", tint, 1));

    // Now 75 steps, or 1.5 s, have passed on a clip of 1 s. "Bob" does not loop, so it stays at y
    // = 2; a looping state would be back at the middle with y = 1.
    test.Step(50);
    EXPECT_NEAR(body->LocalPosition().y, 2.f, 1e-4f) << "a one-shot holds its last key";
    // The warning comes although the layer of that track has weight 0 throughout this test.
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Warning, "no node at track path 'Lost/Arm'"));
}

TEST_F(AnimatorPoseTest, LayersAndCrossFadesBlendByWeight) {
    engine::Animator& animator = MakeCube();
    // Green is a starting colour that no key of "Bob" contains, so any green seen later must come
    // from the renderer's material.
    body->AddComponent<engine::MeshRenderer>().GetMaterial(0).SetColor("_Color", {0.f, 1.f, 0.f});
    animator.Play("Still");
    animator.Play("Push", 1);
    test.Step();
    // "Push" holds x = 6, so even a small share of it would show here.
    EXPECT_NEAR(body->LocalPosition().x, 0.f, 1e-4f) << "a layer of weight 0 adds nothing";

    animator.SetLayerWeight(1, 0.5f);
    test.Step();
    // Half of the way from x = 0 in "Still" to x = 6 in "Push" is 3.
    EXPECT_NEAR(body->LocalPosition().x, 3.f, 1e-4f);
    // Both layers hold y = 4, so blending towards the upper layer keeps 4. Adding half of the
    // upper layer on top would give 6 instead.
    EXPECT_NEAR(body->LocalPosition().y, 4.f, 1e-4f);

    // Takes the upper layer out again, so that the numbers below depend on the fade alone.
    animator.SetLayerWeight(1, 0.f);
    // Starting "Bob" at its end keeps the target pose still during the fade, since a one-shot
    // holds its last key. Only the fade weight changes from step to step.
    animator.CrossFade("Bob", 0.5f, 0, 1.f);  // from (0, 4, 0) to Bob's end (2, 2, 0) over 0.5 s
    test.Step(12);
    // Twelve steps are 0.24 s of a 0.5 s fade, a weight of 0.48. The pose checks below hold only
    // in the middle of the fade, so the test stops here if it is over.
    ASSERT_TRUE(animator.IsInTransition(0));
    // With weight 0.48, x is 0.96 of the way up to 2 and y has come down from 4 to 3.04.
    EXPECT_NEAR(body->LocalPosition().x, 2.f * 0.48f, 1e-3f);
    EXPECT_NEAR(body->LocalPosition().y, 4.f - 2.f * 0.48f, 1e-3f);
    const engine::Color tint = body->GetComponent<engine::MeshRenderer>()->GetMaterial(0).GetColor("_Color");
    // The fade runs from the material's (0, 1, 0) to the blue last key of "Bob": 1 - 0.48 leaves
    // 0.52 green, and blue has reached 0.48.
    EXPECT_NEAR(tint.g, 0.52f, 1e-3f)
        << "Still leaves the tint; the fade starts from the renderer's own green";
    EXPECT_NEAR(tint.b, 0.48f, 1e-3f);
}

TEST_F(AnimatorPoseTest, AScenePlaysItsAnimatorFromContent) {
    // The scene refers to the controller by this name, so both assets are written before the load.
    assets.Write("Anim/Cube", kCube);
    assets.Write("Level", R"({"kind": "scene", "nodes": [{"name": "Cube", "components": [
        {"type": "Animator", "_controller": {"asset": "Anim/Cube"}, "_speed": 2}],
        "children": [{"name": "Body"}]}]})");
    ASSERT_TRUE(engine::LoadScene("Level", test.GetScene()));
    engine::Node& cube = *test.GetScene().FindRoot("Cube");
    // 25 steps are 0.5 s, and at speed 2 that plays 1 s of clip, which brings y to the last key.
    test.Step(25);
    EXPECT_NEAR(cube.Find("Body")->LocalPosition().y, 2.f, 1e-4f) << "at twice the speed, the whole clip";
    // The controller names no default state, so the layer starts in the first one listed, and
    // "Bob" has no transition that could leave it once its clip has ended.
    EXPECT_TRUE(cube.GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Bob"));
}

// A broken controller is refused with the place of the fault and what was expected there.
struct BadController {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    const char* layers;  // the "layers" member; parameters are Speed (Float) and Go (Trigger)
    // JSON pointer to the faulty member, compared in full. Array positions count from 0, so
    // `keys/1` is the second key. It may also name a member that the text leaves out.
    const char* pointer;
    // A part of the message, searched for within it, so the wording around it can change freely.
    const char* says;
};

class BadControllerTest : public AnimatorTest, public ::testing::WithParamInterface<BadController> {};

TEST_P(BadControllerTest, IsRefusedWithWhereAndWhat) {
    // The case's text is pasted in unquoted as the value of "layers", so it must be a complete
    // JSON array; the closing braces then end "fields" and the asset.
    assets.Write("Anim/Bad", std::string(R"({"kind": "asset", "type": "AnimatorController", "fields": {
        "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Go", "type": "Trigger"}],
        "layers": )") + GetParam().layers +
                                 "}}");
    auto loaded = engine::LoadAsset<engine::AnimatorController>("Anim/Bad");
    // Stops the case if the load succeeds, because the lines below read the error.
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.Error().pointer, GetParam().pointer) << loaded.Error().ToString();
    EXPECT_NE(loaded.Error().message.find(GetParam().says), std::string::npos) << loaded.Error().ToString();
    EXPECT_NE(loaded.Error().file.find("Bad.json"), std::string::npos);
}

// Each row is the smallest controller that reaches its fault, and the pointer shows which member
// gets the blame. For keys at 0.5 and then 0.25 it is the second key's time; for a Float tested
// with "Equals" it is the parameter, not the mode. "UnknownProperty" has no keys either, so its
// row also fixes that the property is reported before the missing keys. A new row should avoid a
// second fault, or the error that comes first may be the other one.
INSTANTIATE_TEST_SUITE_P(
    Controllers, BadControllerTest,
    ::testing::Values(
        BadController{"NoLayers", "[]", "/fields/layers", "at least one layer"},
        BadController{"NoStates", R"([{"name": "Base"}])", "/fields/layers/0/states", "at least one state"},
        BadController{
            "SameLayerTwice",
            R"([{"name": "A", "states": [{"name": "S"}]}, {"name": "A", "states": [{"name": "S"}]}])",
            "/fields/layers/1/name", "unique layer name"},
        BadController{"SameStateTwice", R"([{"name": "A", "states": [{"name": "S"}, {"name": "S"}]}])",
                      "/fields/layers/0/states/1/name", "unique state name"},
        BadController{"UnnamedState", R"([{"name": "A", "states": [{}]}])", "/fields/layers/0/states/0/name",
                      "expected a name"},
        BadController{"UnknownDefault", R"([{"name": "A", "defaultState": "B", "states": [{"name": "S"}]}])",
                      "/fields/layers/0/defaultState", "\"B\""},
        BadController{
            "TransitionToNowhere",
            R"([{"name": "A", "states": [{"name": "S", "transitions": [{"to": "T", "hasExitTime": true}]}]}])",
            "/fields/layers/0/states/0/transitions/0/to", "a state of layer \"A\""},
        BadController{"TransitionTakenAlways",
                      R"([{"name": "A", "states": [{"name": "S", "transitions": [{"to": "S"}]}]}])",
                      "/fields/layers/0/states/0/transitions/0", "a condition or an exit time"},
        BadController{
            "UnknownParameter",
            R"([{"name": "A", "anyStateTransitions": [{"to": "S", "conditions": [{"parameter": "Jump"}]}],
                           "states": [{"name": "S"}]}])",
            "/fields/layers/0/anyStateTransitions/0/conditions/0/parameter", "\"Jump\""},
        BadController{"ModeOfAnotherType",
                      R"([{"name": "A", "states": [{"name": "S", "transitions": [{"to": "S",
                           "conditions": [{"parameter": "Speed", "mode": "Equals"}]}]}]}])",
                      "/fields/layers/0/states/0/transitions/0/conditions/0/parameter", "can test"},
        BadController{"NegativeLength", R"([{"name": "A", "states": [{"name": "S", "length": -1}]}])",
                      "/fields/layers/0/states/0/length", ">= 0"},
        BadController{"TracksWithoutClip",
                      R"([{"name": "A", "states": [{"name": "S", "tracks": [{"keys": [{"time": 0}]}]}]}])",
                      "/fields/layers/0/states/0/clip", "name of the clip"},
        BadController{"KeysOutOfOrder",
                      R"([{"name": "A", "states": [{"name": "S", "clip": "C", "tracks": [
                           {"keys": [{"time": 0.5}, {"time": 0.25}]}]}]}])",
                      "/fields/layers/0/states/0/tracks/0/keys/1/time", "time order"},
        BadController{"KeyPastTheClip",
                      R"([{"name": "A", "states": [{"name": "S", "clip": "C", "length": 1, "colorTracks": [
                           {"keys": [{"time": 1.5}]}]}]}])",
                      "/fields/layers/0/states/0/colorTracks/0/keys/0/time",
                      "from 0 to the state's length 1"},
        BadController{"NoKeys",
                      R"([{"name": "A", "states": [{"name": "S", "clip": "C", "tracks": [{"keys": []}]}]}])",
                      "/fields/layers/0/states/0/tracks/0/keys", "at least one key"},
        BadController{"MaterialOutOfRange",
                      R"([{"name": "A", "states": [{"name": "S", "clip": "C", "colorTracks": [
                           {"material": 64, "keys": [{"time": 0}]}]}]}])",
                      "/fields/layers/0/states/0/colorTracks/0/material", "from 0 to 63"},
        BadController{"WeightOutOfRange", R"([{"name": "A", "weight": 2, "states": [{"name": "S"}]}])",
                      "/fields/layers/0/weight", "from 0 to 1"},
        BadController{
            "UnknownProperty",
            R"([{"name": "A", "states": [{"name": "S", "clip": "C", "tracks": [{"property": "Colour"}]}]}])",
            "/fields/layers/0/states/0/tracks/0/property", "Position, Rotation, Scale"}),
    [](const auto& info) { return std::string(info.param.name); });

// A faulty controller costs the scene just that one field: the load succeeds, the node and its
// Animator exist, and the controller stays empty.
TEST_F(AnimatorTest, ASceneNamingABrokenControllerLoadsWithoutItAndSaysWhy) {
    assets.Write("Anim/Broken",
                 R"({"kind": "asset", "type": "AnimatorController", "fields": {"layers": []}})");
    assets.Write("Level", R"({"kind": "scene", "nodes": [{"name": "Cube", "components": [
        {"type": "Animator", "_controller": {"asset": "Anim/Broken"}}]}]})");
    // Hides the fixture's own `log` in this test. It has to exist before the load, whose errors it
    // collects.
    engine::LogCapture log;
    engine::SetLogToStderr(false);
    const auto loaded = engine::LoadScene("Level", test.GetScene());
    // Restored before the first assertion, which would leave the test early on failure and keep
    // stderr off for the tests after it.
    engine::SetLogToStderr(true);
    ASSERT_TRUE(loaded) << loaded.Error().ToString();
    const engine::Node* cube = test.GetScene().FindRoot("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_FALSE(cube->GetComponent<engine::Animator>()->Controller());
    // Two checks on the log: one for the field that could not be filled, the other for the reason
    // given by the controller's own loader.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "field _controller"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "at least one layer"));
}

}  // namespace
}  // namespace animation_test
