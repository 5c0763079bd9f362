/*
 * Covers the drop and pick-up steps with their arrow and particle effect, then runs two checks
 * over many step types: that each loads from content by its name, and that one without the
 * reference it watches reports this and still works. Assets are written before the step is loaded,
 * as the scene refers to them by path. Both wide checks work from tables, so a new step type is
 * covered by adding it there.
 */
#include <string>

#include <gtest/gtest.h>

#include "presentation/ParticlePooler.h"
#include "tutorial/FtueDrop.h"
#include "tutorial/FtuePickUp.h"
#include "tutorial/FtueStepsFixture.h"

namespace ftue_steps_test::spare {
namespace {

// ---- Steps with an arrow and an effect of their own -------------------------------------------

struct EffectCase {
    const char* type;
    // The VFXType the step asks the pooler for, which has to match the one written to the
    // database.
    const char* effect;
    std::function<void()> raise;
};

class EffectSteps : public Steps, public ::testing::WithParamInterface<EffectCase> {};

// The effect pool is made at the first frame, so the step gets the pooler the game would inject.
TEST_P(EffectSteps, ShowsItsArrowAndPutsAnEffectOnItsSpotAtEachOfACompletionsTwoHides) {
    const EffectCase& row = GetParam();
    assets.Write("Effects/Fx", R"({"kind": "template", "root": {"name": "Fx"}})");
    assets.Write("Effects/Db", R"({"kind": "asset", "type": "ParticleDataBase", "fields": {"Particles": [
        {"VFXType": ")" + std::string(row.effect) +
                                   R"(", "Prefab": {"template": "Effects/Fx"}, "Amount": 2}]}})");
    // The arrow starts inactive, so finding it active later shows that the step switched it on.
    LoadStep(row.type, R"("_arrow": {"ref": "arrow"})",
             R"({"id": "arrow", "name": "Arrow", "active": false},
                {"name": "Pooler", "components": [{"type": "ParticlePooler", "_particleDataBase": {"asset": "Effects/Db"}}]})");
    auto& pooler = Get<ParticlePooler>("Pooler");
    // Both step types take the pooler through Construct but are separate classes, so the test
    // finds out which one it has. This must come before the completion that plays the effects.
    if (auto* drop = Node("Step").GetComponent<FtueDrop>()) {
        drop->Construct(pooler);
    } else {
        Get<FtuePickUp>("Step").Construct(pooler);
    }
    // Away from the origin, so an effect left at a default position would be noticed.
    Node("Step").SetPosition({3.f, 0.f, 4.f});
    ShowStep();
    EXPECT_TRUE(Node("Arrow").IsActiveSelf());
    row.raise();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Node("Arrow").IsActiveSelf());
    int shown = 0;
    // The pool's instances are children of its own node, and the ones in use are active. With an
    // Amount of 2 both effects can be out at once, one for each hide.
    for (std::size_t i = 0; i < Node("Pooler").ChildCount(); ++i) {
        const engine::Node& fx = Node("Pooler").ChildAt(i);
        if (fx.IsActiveSelf()) {
            EXPECT_EQ(fx.Position(), glm::vec3(3.f, 0.f, 4.f));
            ++shown;
        }
    }
    EXPECT_EQ(shown, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectSteps,
    ::testing::Values(EffectCase{"FtueDrop", "drop", [] { GameplayEvents::SendItemDroppedEvent(); }},
                      EffectCase{"FtuePickUp", "collect", [] { GameplayEvents::SendItemCollectedEvent(); }}),
    [](const auto& info) { return std::string(info.param.type); });

// ---- Content ------------------------------------------------------------------------------------

TEST_F(Steps, EveryStepAndPlaceholderLoadsFromContentByItsName) {
    const std::vector<std::string> types = {
        "CowBloodGranted",  "FtueBatProduce",  "FtueBattle",         "FtueDrop",  "FtueGoToOrb", "FtueIntro",
        "FtueMakeAnUpdate", "FtuePickUp",      "FtuePortalUnlocked", "FtueShop",  "FtueStep2",   "FtueStep3",
        "FtueStep4",        "FtueStep5",       "FtueStep6",          "FtueStep7", "FtueStep8",   "FtueStep9",
        "FtueStep10",       "FtueUnlockItems", "FtueUnlockPortal"};
    // Starting with one node lets each later one be appended with a leading comma.
    std::string nodes = R"({"name": "Step", "components": [{"type": "FtueBattle"}]})";
    for (const std::string& type : types) {
        nodes += R"(, {"name": ")" + type + R"(", "components": [{"type": ")" + type + R"("}]})";
    }
    Load(nodes);
    for (const std::string& type : types) {
        EXPECT_EQ(Node(type).ComponentCount(), 1u) << type;
    }
}

// A step that lacks what it watches says so at its start, naming its file, type, node and field, and
// is still shown and completed like any other.
struct MissingCase {
    const char* type;
    // Spelled as in the content, since the error message quotes it.
    const char* field;
};

class MissingWatch : public Steps, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingWatch, NamesTheFieldAndTheStepStillRuns) {
    LoadStep(GetParam().type);
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error,
                                       std::string("Scenes/Steps: ") + GetParam().type +
                                           " on node 'Step': " + GetParam().field + " is not set"));
    ShowStep();
    Step().CompleteFTUE();
    EXPECT_TRUE(Done());
    // At least one and not exactly one: FtueStep4 and FtueUnlockItems complete as they show, and
    // the explicit call completes them again.
    EXPECT_GE(completed, 1);
}

// FtueIntro has two rows, so the name joins type and field, as in FtueIntro_vampire; by type alone
// two tests would share a name, which GoogleTest does not accept.
INSTANTIATE_TEST_SUITE_P(Fields, MissingWatch,
                         ::testing::Values(MissingCase{"CowBloodGranted", "cow"},
                                           MissingCase{"FtueStep5", "cow"}, MissingCase{"FtueStep3", "cow"},
                                           MissingCase{"FtueStep2", "_unlockable"},
                                           MissingCase{"FtueStep6", "_unlockable"},
                                           MissingCase{"FtueGoToOrb", "_transportableStorage"},
                                           MissingCase{"FtueStep4", "_unlockableBase"},
                                           MissingCase{"FtueUnlockItems", "_unlockableBase"},
                                           MissingCase{"FtueIntro", "_vampire"},
                                           MissingCase{"FtueIntro", "_portal"}),
                         [](const auto& info) { return std::string(info.param.type) + info.param.field; });

}  // namespace
}  // namespace ftue_steps_test::spare
