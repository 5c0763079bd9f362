/*
 * Checks the way of a visual effect from a gameplay event through VFXManager and ParticlePooler to
 * a pooled node and back. The fixture writes small templates and a database to temporary assets,
 * and the pools are made during the first frame, so most tests step once before raising effects.
 * Shown effects are active children of the pooler node; when their time is up they become inactive
 * and idle again. Further tests use Pool directly to check its order, its limits and its handling
 * of a template that cannot be loaded.
 */
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameplayEvents.h"
#include "engine/content/AssetRef.h"
#include "engine/content/ContentFixture.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/testing/TestWorld.h"
#include "presentation/ParticlePooler.h"
#include "presentation/Pool.h"
#include "presentation/PresentationTypes.h"
#include "presentation/VFXManager.h"

namespace {

using engine::Node;

PoolObject Entry(VFXType type, const char* prefab, int amount, float duration) {
    PoolObject entry;
    entry.VFXType = type;
    entry.Prefab = engine::TemplateRef(prefab);
    entry.Amount = amount;
    entry.Duration = duration;
    return entry;
}

// Frames of 0.25 s, a binary fraction, so that sums of frame times are exact.
class EffectPool : public ::testing::Test {
protected:
    // The members below are already built when this body runs, but no frame has passed yet, so the
    // database still arrives before the pools are made from it. Two entries share the kind poof to
    // show which one is used.
    EffectPool() {
        assets.Write("Effects/Hit", R"({"kind": "template", "root": {"name": "HitSpark"}})");
        assets.Write("Effects/Blood", R"({"kind": "template", "root": {"name": "BloodSplash"}})");
        assets.Write("Effects/Poof", R"({"kind": "template", "root": {"name": "Poof"}})");
        assets.Write("Effects/Smoke", R"({"kind": "template", "root": {"name": "Smoke"}})");
        auto dataBase = std::make_shared<ParticleDataBase>();
        dataBase->Particles = {
            Entry(VFXType::hit, "Effects/Hit", 2, 1.f), Entry(VFXType::blood, "Effects/Blood", 1, 0.5f),
            Entry(VFXType::poof, "Effects/Poof", 1, 1.f), Entry(VFXType::poof, "Effects/Smoke", 1, 1.f)};
        // Moved off the origin so that world and local positions differ: an effect at world x 3
        // has local x -7 under this node, and mixing them up fails the position checks.
        poolerNode.SetPosition({10.f, 0.f, 0.f});
        pooler.SetParticleDataBase(engine::AssetRef<ParticleDataBase>("Effects/ParticleDataBase", dataBase));
        manager.Construct(pooler);
    }

    // Idle copies stay under the pooler too, so the active flag is what marks an effect as being
    // shown.
    std::size_t ActiveChildren() const {
        std::size_t active = 0;
        for (std::size_t i = 0; i < poolerNode.ChildCount(); ++i) {
            active += poolerNode.ChildAt(i).IsActiveSelf() ? 1 : 0;
        }
        return active;
    }

    content_test::TempAssets assets;
    engine::testing::TestWorld world{{}, 0.25f};
    Node& poolerNode = world.CreateNode("Pooler");
    ParticlePooler& pooler = poolerNode.AddComponent<ParticlePooler>();
    VFXManager& manager = world.CreateNode("VFX").AddComponent<VFXManager>();
};

TEST_F(EffectPool, ThreeEffectsFromATwoCopyPoolGrowItByOneCopyNamedLikeTheTemplate) {
    world.Step();  // the pools are made before the first frame
    ASSERT_EQ(pooler.PoolOf(VFXType::hit)->IdleCount(), 2u);
    // The first two events use up the two copies and the third makes the pool grow. Nodes are
    // gathered in a set, so three entries mean three different copies.
    for (int i = 0; i < 3; ++i) {
        GameplayEvents::SendVFXAction(VFXType::hit, {float(i), 0.f, 0.f});
    }
    std::set<Node*> shown;
    for (std::size_t i = 0; i < poolerNode.ChildCount(); ++i) {
        Node& child = poolerNode.ChildAt(i);
        if (child.IsActiveSelf()) {
            EXPECT_EQ(child.Name(), "HitSpark");
            shown.insert(&child);
        }
    }
    EXPECT_EQ(shown.size(), 3u);
    // 1.25 s, one frame more than the effect's duration of 1 s. The extra copy is kept, which
    // leaves three idle instead of two.
    world.Step(5);
    EXPECT_EQ(pooler.PoolOf(VFXType::hit)->IdleCount(), 3u);
    EXPECT_EQ(ActiveChildren(), 0u);
    EXPECT_EQ(pooler.RunningTimers(), 0u);
}

TEST_F(EffectPool, EachEffectReturnsOnTheFirstFrameStrictlyPastItsOwnDuration) {
    world.Step();
    GameplayEvents::SendVFXAction(VFXType::blood, {3.f, 1.f, 5.f});  // 0.5 s
    GameplayEvents::SendVFXAction(VFXType::hit, {0.f, 0.f, 0.f});    // 1.0 s
    Node* blood = pooler.PoolOf(VFXType::blood)->DefaultParent()->Find("BloodSplash");
    ASSERT_NE(blood, nullptr);
    EXPECT_EQ(blood->Position(), glm::vec3(3.f, 1.f, 5.f));

    world.Step(2);  // 0.5 s: not yet past
    EXPECT_TRUE(blood->IsActiveSelf());
    world.Step();
    EXPECT_FALSE(blood->IsActiveSelf());
    EXPECT_EQ(pooler.RunningTimers(), 1u);
    world.Step(1);  // hit at exactly 1.0 s
    EXPECT_EQ(ActiveChildren(), 1u);
    world.Step(1);
    EXPECT_EQ(ActiveChildren(), 0u);
    EXPECT_EQ(pooler.RunningTimers(), 0u);

    // Back in its pool: a child of the pooler again, inactive, where it was shown.
    EXPECT_EQ(blood->Parent(), &poolerNode);
    EXPECT_EQ(blood->Position(), glm::vec3(3.f, 1.f, 5.f));
}

TEST_F(EffectPool, EffectsShowNothingBeforeThePoolsExistForAMissingKindOrWhileTheManagerIsOff) {
    manager.SpawnVFX(VFXType::hit, {});  // raised during injection, before the first frame
    EXPECT_EQ(poolerNode.ChildCount(), 0u);
    world.Step();
    // Compared after the unknown kind is raised, to show that it neither activates a copy nor
    // creates one.
    const std::size_t copies = poolerNode.ChildCount();

    GameplayEvents::SendVFXAction(VFXType::teleport, {});  // no entry in the database
    EXPECT_EQ(ActiveChildren(), 0u);
    EXPECT_EQ(poolerNode.ChildCount(), copies);

    GameplayEvents::SendVFXAction(VFXType::poof, {});  // two entries: the first one counts
    ASSERT_EQ(ActiveChildren(), 1u);
    EXPECT_TRUE(poolerNode.Find("Poof")->IsActiveSelf());

    // Switching off the manager's node stops new effects, while the poof already showing stays
    // out, so the count remains 1 rather than falling to 0.
    manager.GetNode().SetActive(false);
    GameplayEvents::SendVFXAction(VFXType::hit, {});
    EXPECT_EQ(ActiveChildren(), 1u);
}

TEST_F(EffectPool, PoolHandsOutReturnsAndClearsOnlyItsIdleElements) {
    Node& root = world.CreateNode("Root");
    Pool fixed(false, engine::TemplateRef("Effects/Hit"), 2, root);
    Node* out = fixed.GetElement();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->IsActiveSelf());
    Node* second = fixed.GetElement();
    // Of the two copies made up front both are out, and a pool that is not dynamic answers with
    // null instead of a third copy.
    EXPECT_EQ(fixed.GetElement(), nullptr);  // empty and not dynamic
    EXPECT_EQ(root.ChildCount(), 2u);

    fixed.ReturnElement(*second);
    fixed.ReturnElement(*second);  // twice: still one idle entry, or it would be handed out twice
    EXPECT_EQ(fixed.IdleCount(), 1u);
    fixed.Clear();
    // The children are counted after a frame, so that the removal of the cleared element has been
    // carried out.
    world.Step();
    EXPECT_EQ(root.ChildCount(), 1u);  // the one handed out survived
    // Clearing does not end the pool's use: an element that was out at that time can still come
    // back and be handed out again.
    fixed.ReturnElement(*out);
    EXPECT_EQ(fixed.IdleCount(), 1u);
    EXPECT_EQ(fixed.GetElement(), out);
}

// The idle queue reuses its room from the front: over many turns of mixed takes and returns (twice
// some), elements still come out oldest-returned first, each once, and the idle count stays right.
TEST_F(EffectPool, PoolKeepsItsReturnOrderAcrossManyTurns) {
    Node& root = world.CreateNode("Root");
    Pool pool(false, engine::TemplateRef("Effects/Hit"), 4, root);
    std::vector<Node*> out;
    // Takes until the pool answers null, which it does because it cannot grow, so all 4 elements
    // start in out.
    while (Node* taken = pool.GetElement()) {
        out.push_back(taken);
    }
    ASSERT_EQ(out.size(), 4u);
    std::deque<Node*> expected;
    for (int turn = 0; turn < 60; ++turn) {
        // A turn gives back unless its number divides by 3, with two exceptions: it must give when
        // nothing is idle and must take when nothing is out. So front and the modulo below never
        // meet an empty container, and out and expected together hold 4 elements after each turn.
        // Turns 0, 1 and 2 give, turn 3 takes.
        const bool give = !out.empty() && (expected.empty() || turn % 3 != 0);
        if (give) {
            // The pointer is copied out of the vector before the erase, which moves the elements
            // and so could change a value still referred to inside it.
            Node* back = out[static_cast<std::size_t>(turn) % out.size()];
            std::erase(out, back);
            pool.ReturnElement(*back);
            // The second return of the same element must be ignored, so expected gets it once.
            if (turn % 4 == 0) {
                pool.ReturnElement(*back);
            }
            expected.push_back(back);
        } else {
            Node* taken = pool.GetElement();
            ASSERT_EQ(taken, expected.front()) << "turn " << turn;
            expected.pop_front();
            out.push_back(taken);
        }
        ASSERT_EQ(pool.IdleCount(), expected.size()) << "turn " << turn;
    }
}

TEST_F(EffectPool, ABrokenTemplateMakesNoCopiesAndIsLogged) {
    // Set up before the pool, since the error is logged while the pool tries to make its copies.
    // The pool is dynamic, so the null from GetElement shows that growing fails as well.
    content_test::QuietLog log;
    Node& root = world.CreateNode("Root");
    Pool broken(true, engine::TemplateRef("Effects/Missing"), 2, root);
    EXPECT_EQ(broken.IdleCount(), 0u);
    EXPECT_EQ(broken.GetElement(), nullptr);
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error, "Effects/Missing"));
}

TEST(EffectDataBase, TheGamesDatabaseShowsABurstingEffectForEveryKind) {
    // The types are registered before the load, which needs them to read the database and the
    // effects' emitters. This test stands outside the fixture and so uses the game's own assets.
    RegisterPresentationTypes();
    engine::RegisterParticleTypes();
    auto dataBase = engine::AssetRef<ParticleDataBase>::Load("Effects/ParticleDataBase");
    ASSERT_TRUE(dataBase) << dataBase.Error().ToString();
    engine::testing::TestWorld world;
    ParticlePooler& pooler = world.CreateNode("Pooler").AddComponent<ParticlePooler>();
    pooler.SetParticleDataBase(dataBase.Value());
    world.Step();
    std::vector<const engine::ParticleEmitter*> shown;
    // Walks the enum by number from 0, so teleport has to stay the last kind and the values have
    // to be contiguous; a kind added after it would go unchecked.
    for (int kind = 0; kind <= static_cast<int>(VFXType::teleport); ++kind) {
        const auto type = static_cast<VFXType>(kind);
        engine::Node* effect = pooler.GetParticle(type);
        ASSERT_NE(effect, nullptr) << "no effect for kind " << kind;
        const engine::ParticleEmitter* emitter = effect->GetComponent<engine::ParticleEmitter>();
        ASSERT_NE(emitter, nullptr) << effect->Name();
        shown.push_back(emitter);
    }
    // The emitters get one frame to burst before they are asked whether they have live particles.
    world.Step();
    for (const engine::ParticleEmitter* emitter : shown) {
        EXPECT_TRUE(emitter->IsAlive()) << emitter->GetNode().Name();
    }
}

}  // namespace
