#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/ContentFixture.h"
#include "engine/testing/TestWorld.h"

namespace animation_test {

// A character controller: a base layer whose states move on parameters, and an upper-body layer.
// Frames are 0.02 s, so IDLE (1 s) gains 0.02 and RUN (0.5 s) 0.04 of a cycle per update.
inline constexpr const char* kCharacter = R"({"kind": "asset", "type": "AnimatorController", "fields": {
  "parameters": [{"name": "Value", "type": "Int"}, {"name": "RunSpeed", "type": "Float", "defaultFloat": 1},
                 {"name": "Hit", "type": "Trigger"}, {"name": "Dead", "type": "Bool"}],
  "layers": [
    {"name": "Base Layer", "defaultState": "IDLE", "states": [
      {"name": "IDLE", "clip": "Idle", "length": 1, "loop": true, "transitions": [
        {"to": "RUN", "conditions": [{"parameter": "Value", "mode": "Equals", "threshold": 1}]},
        {"to": "DEATH1", "conditions": [{"parameter": "Dead", "mode": "If"}]}]},
      {"name": "RUN", "clip": "Run", "length": 0.5, "loop": true, "transitions": [
        {"to": "IDLE", "conditions": [{"parameter": "Value", "mode": "Equals", "threshold": 0}]},
        {"to": "IDLE", "hasExitTime": true, "exitTime": 0.5,
         "conditions": [{"parameter": "RunSpeed", "mode": "Less", "threshold": 0.1}]}]},
      {"name": "bruteattack2", "clip": "BruteAttack", "length": 0.4, "transitions": [
        {"to": "IDLE", "hasExitTime": true, "exitTime": 1}]},
      {"name": "DEATH1", "clip": "Death", "length": 0.5},
      {"name": "Wizard Idle", "clip": "WizardIdle", "length": 2, "loop": true},
      {"name": "Empty"},
      {"name": "Blink", "clip": "Blink", "length": 0}],
     "anyStateTransitions": [{"to": "bruteattack2", "conditions": [{"parameter": "Hit", "mode": "If"}]}]},
    {"name": "Mask", "weight": 0, "states": [{"name": "CHARGE", "clip": "Charge", "length": 1, "loop": true}]}]}})";

// A world, a temporary assets root and one animator on a node named "Hero".
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() { engine::RegisterAnimationTypes(); }
    ~AnimatorTest() override { engine::ClearAssetCache(); }

    // Writes `text` as the controller at `path` and gives it to a new animator on a new node.
    engine::Animator& MakeAnimator(const std::string& text = kCharacter,
                                   const std::string& path = "Anim/Character") {
        assets.Write(path, text);
        auto controller = engine::AssetRef<engine::AnimatorController>::Load(path);
        EXPECT_TRUE(controller) << (controller ? "" : controller.Error().ToString());
        hero = &test.CreateNode("Hero");
        auto& animator = hero->AddComponent<engine::Animator>();
        if (controller) {
            animator.SetController(controller.Value());
        }
        return animator;
    }

    static std::int32_t Hash(const char* name) { return engine::Animator::StringToHash(name); }

    content_test::TempAssets assets;
    content_test::QuietLog log;
    engine::testing::TestWorld test;
    engine::Node* hero = nullptr;
};

}  // namespace animation_test
