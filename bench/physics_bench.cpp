// One fixed physics step through the engine's layer against the same world stepped in Bullet directly.
// The world: a ground, 200 dynamic balls dropped from staggered heights with a little sideways speed so
// that they land, roll and knock into each other, and 100 trigger volumes on the ground whose handlers
// count what they hear. Every 250 steps (5 s) the world is built anew outside the timing, so the
// figures cover falling, landing, rolling and resting alike. Goal: the layer within 1.15 of Bullet.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kStepsPerWorld = 250;
constexpr int kTriggers = 100;
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.5f;
constexpr float kAngularDrag = 0.05f;  // the rigid body's default

struct BallStart {
    btVector3 position;
    btVector3 velocity;
};

// The same balls for both worlds: a 10 × 20 grid, 1.5 m apart, 1 to 6 m up, drifting up to 1 m/s.
std::vector<BallStart> BallStarts(int count) {
    std::vector<BallStart> starts;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.f - 1.f;
    };
    for (int i = 0; i < count; ++i) {
        const float x = -7.5f + 1.5f * static_cast<float>(i % 10);
        const float z = -15.f + 1.5f * static_cast<float>((i / 10) % 20);
        const float y = 1.f + static_cast<float>(i % 6);
        starts.push_back({btVector3(x, y, z), btVector3(next(), 0.f, next())});
    }
    return starts;
}

btVector3 TriggerPosition(int i) {
    return {-7.5f + 1.6f * static_cast<float>(i % 10), 0.5f, -15.f + 3.2f * static_cast<float>(i / 10)};
}

// ---- Through the engine's layer ------------------------------------------------------------------

struct Counter : engine::LogicComponent {
    long* heard = nullptr;
    void OnContactEnter(engine::Collider&, engine::Collider&) override { ++*heard; }
    void OnContactStay(engine::Collider&, engine::Collider&) override { ++*heard; }
    void OnContactExit(engine::Collider&, engine::Collider&) override { ++*heard; }
};

struct LayerWorld {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    long heard = 0;

    explicit LayerWorld(int balls) {
        engine::Scene& scene = world->CreateScene("Bench", 1);
        engine::Node& ground = scene.CreateNode("Ground");
        ground.SetPosition({0.f, -0.5f, 0.f});
        ground.AddComponent<engine::BoxCollider>().SetSize({60.f, 1.f, 60.f});
        for (int i = 0; i < kTriggers; ++i) {
            const btVector3 at = TriggerPosition(i);
            engine::Node& node = scene.CreateNode("Zone");
            node.SetPosition({at.x(), at.y(), at.z()});
            auto& box = node.AddComponent<engine::BoxCollider>();
            box.SetTrigger(true);
            box.SetSize({1.2f, 1.f, 1.2f});
            node.AddComponent<Counter>().heard = &heard;
        }
        for (const BallStart& start : BallStarts(balls)) {
            engine::Node& node = scene.CreateNode("Ball");
            node.SetPosition({start.position.x(), start.position.y(), start.position.z()});
            node.AddComponent<engine::SphereCollider>().SetRadius(kRadius);
            node.AddComponent<engine::RigidBody>().SetVelocity(
                {start.velocity.x(), start.velocity.y(), start.velocity.z()});
        }
        world->Frame(0.f);  // activation and Start, no step yet
    }
    void Step() { world->Frame(kStep); }
};

// ---- In Bullet directly ---------------------------------------------------------------------------

struct RawWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(30.f, 0.5f, 30.f)};
    btBoxShape triggerShape{btVector3(0.6f, 0.5f, 0.6f)};
    std::vector<std::unique_ptr<btSphereShape>> ballShapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> balls;
    long heard = 0;

    explicit RawWorld(int count) {
        dynamics.setGravity(btVector3(0.f, -9.81f, 0.f));
        AddStatic(groundShape, btVector3(0.f, -0.5f, 0.f), false);
        for (int i = 0; i < kTriggers; ++i) {
            AddStatic(triggerShape, TriggerPosition(i), true);
        }
        const float angularDamping = 1.f - std::pow(1.f + kAngularDrag * kStep, -1.f / kStep);
        for (const BallStart& start : BallStarts(count)) {
            ballShapes.push_back(std::make_unique<btSphereShape>(kRadius));
            btVector3 inertia;
            ballShapes.back()->calculateLocalInertia(1.f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, ballShapes.back().get(), inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(start.position);
            auto body = std::make_unique<btRigidBody>(info);
            body->setDamping(0.f, angularDamping);
            body->setLinearVelocity(start.velocity);
            dynamics.addRigidBody(body.get());
            balls.push_back(std::move(body));
        }
    }

    void AddStatic(btCollisionShape& shape, const btVector3& at, bool trigger) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        object->setActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        dynamics.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(object));
    }

    // The least a game on Bullet does to know its trigger overlaps: one walk over the manifolds.
    void Step() {
        dynamics.stepSimulation(kStep, 0, kStep);
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
            if (manifold.getBody0()->hasContactResponse() && manifold.getBody1()->hasContactResponse()) {
                continue;
            }
            for (int p = 0; p < manifold.getNumContacts(); ++p) {
                if (manifold.getContactPoint(p).getDistance() < 0.f) {
                    ++heard;
                    break;
                }
            }
        }
    }
};

template <class Scene>
void RunSteps(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    auto scene = std::make_unique<Scene>(balls);
    int steps = 0;
    long heard = 0;
    for (auto _ : state) {
        if (steps == kStepsPerWorld) {
            state.PauseTiming();
            heard += scene->heard;
            scene.reset();  // one world at a time: the engine's world installs itself as the current one
            scene = std::make_unique<Scene>(balls);
            steps = 0;
            state.ResumeTiming();
        }
        scene->Step();
        ++steps;
    }
    heard += scene->heard;
    state.counters["overlaps/step"] = benchmark::Counter(static_cast<double>(heard) / state.iterations());
}

void BM_PhysicsStep(benchmark::State& state) {
    RunSteps<LayerWorld>(state);
}
void BM_RawBulletStep(benchmark::State& state) {
    RunSteps<RawWorld>(state);
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStep)->Arg(200)->Unit(benchmark::kMicrosecond);
