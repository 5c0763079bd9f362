/*
 * Keeps a Bullet dynamics world in step with the scene's nodes. Colliders enter through Add, where
 * PlaceCollider either makes them part of a rigid body's shape or gives them a Bullet object of
 * their own; bodies take in the colliders below them and are put together again by AssembleBody
 * when that set changes. Step copies moved nodes into Bullet, simulates, copies results back and
 * then gathers contacts, in that order. Queries run on the same Bullet objects and find the
 * collider through ColliderOf. The layer masks are shared by the broadphase filter, the contact
 * gathering and the settings.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerFilter.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/ProxyKeepingBroadphase.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

// A body out of the world, at rest and pushed by nothing, as a new one would be.
void ClearRigidMotion(btRigidBody& rigid) {
    const btVector3 zero(0.f, 0.f, 0.f);
    rigid.clearForces();
    rigid.setLinearVelocity(zero);
    rigid.setAngularVelocity(zero);
    // Bullet keeps the interpolation velocities as a second pair; clearing only the first would
    // leave old motion behind in a reused body.
    rigid.setInterpolationLinearVelocity(zero);
    rigid.setInterpolationAngularVelocity(zero);
    rigid.setHitFraction(1.f);
}

// What a Bullet object's user pointer points at: its one collider (standalone colliders, and bodies
// whose shape is one collider's own), or a body whose compound children are colliders. A body with no
// collider points at nothing.
constexpr int kColliderTag = 1;
// Both tags differ from the 0 that AssembleBody gives a body without solids, so ColliderOf can
// tell that such a body has no collider to report.
constexpr int kBodyTag = 2;

// A solid contact point counts while its surfaces are at most this far apart (m); resting contacts
// hover around zero, so a little slack keeps them from flickering between exit and enter.
constexpr float kTouchSlop = 0.01f;

// The tag the parts of one owner share, a body or a character controller: non-zero, and different for
// any two owners whose ids are less than 2^31 - 1 apart.
int OwnerTag(const Object& owner) {
    // The remainder lies in 0 to 0x7ffffffe, so adding 1 still fits a signed int and cannot give
    // 0, which the layer filter reads as "no owner".
    return static_cast<int>(owner.InstanceId() % 0x7fffffffu) + 1;
}

// The character controller a collider without a body belongs to: itself, or the nearest one on its node
// or above, or null.
const CharacterController* CarrierOf(const Collider& collider) {
    if (const auto* controller = dynamic_cast<const CharacterController*>(&collider)) {
        return controller;
    }
    return collider.GetNode().GetComponentInParent<CharacterController>(true);
}

// What a query sees: colliders on the mask's layers, triggers only when asked for.
struct QueryFilter {
    LayerMask mask;
    QueryTriggers triggers;

    // A cheap first test on the Bullet object; a body's children are tested one by one on a hit.
    bool Admits(const btBroadphaseProxy& proxy) const {
        const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        // A compound body may hold colliders on several layers, so it passes here and Accept
        // decides once the child that was hit is known.
        if (object->getUserIndex() != kColliderTag) {
            return true;
        }
        // The node's layer as it is now: Bullet hears of a change only at the next step.
        const int layer = static_cast<const Collider*>(object->getUserPointer())->GetNode().Layer();
        return ((mask >> layer) & 1u) &&
               (triggers == QueryTriggers::Collide || !LayerFilter::IsTrigger(proxy.m_collisionFilterGroup));
    }
    Collider* Accept(const btCollisionObject& object, int child) const {
        Collider* collider = PhysicsWorld::ColliderOf(object, child);
        if (!collider || !((mask >> collider->GetNode().Layer()) & 1u)) {
            return nullptr;
        }
        // A character controller counts as solid even with its trigger flag set. AddStandalone
        // leaves the trigger bit out of its filter group for the same reason, so Admits and Accept
        // agree.
        const bool trigger = collider->IsTrigger() && !dynamic_cast<CharacterController*>(collider);
        return trigger && triggers == QueryTriggers::Ignore ? nullptr : collider;
    }
};

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    // Without shape info there is no child to name. The -1 does no harm for an object with a
    // single collider, where ColliderOf ignores the index, and gives null for a compound.
    return info ? info->m_triangleIndex : -1;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const QueryFilter& filter, bool any) : filter(filter), any(any) {}

    // Replaces Bullet's default test, which would treat group and mask as bit sets; here they hold
    // a packed layer and an owner tag.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Admits(*proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* hit = filter.Accept(*result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
        if (!hit) {
            // A refused hit leaves the fraction as it was, so the ray goes on behind this object
            // as if it were not there.
            return m_closestHitFraction;
        }
        collider = hit;
        m_collisionObject = result.m_collisionObject;
        // Bullet reports some normals in the object's own space; those are turned by its rotation.
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // The true fraction is kept apart because this one doubles as the search limit. A hit at
        // 0.4 leaves 0.4 in both for a nearest-hit search, but 0 here and 0.4 in `fraction` for an
        // any-hit search.
        m_closestHitFraction = any ? 0.f : result.m_hitFraction;  // zero ends the search
        fraction = result.m_hitFraction;
        return m_closestHitFraction;
    }

    QueryFilter filter;
    bool any;
    Collider* collider = nullptr;
    btVector3 normal{0.f, 0.f, 0.f};
    float fraction = 1.f;
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(const QueryFilter& filter) : filter(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Admits(*proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        Collider* hit = filter.Accept(*result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo));
        if (!hit) {
            // As with rays, a refused hit must not shorten the sweep.
            return m_closestHitFraction;
        }
        collider = hit;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        point = result.m_hitPointLocal;  // world space, whatever the name says
        // Each accepted hit lowers the limit, so the collider, normal and point left at the end
        // belong to the nearest accepted hit.
        m_closestHitFraction = result.m_hitFraction;
        return m_closestHitFraction;
    }

    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal{0.f, 0.f, 0.f};
    btVector3 point{0.f, 0.f, 0.f};
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const QueryFilter& filter, const btCollisionObject& probe, std::vector<Collider*>& out)
        : filter(filter), probe(probe), out(out), first(out.size()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Admits(*proxy); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Bullet also reports points whose surfaces are still slightly apart; a positive distance
        // is a gap, not an overlap.
        if (point.getDistance() > 0.f) {
            return 0.f;
        }
        // Bullet may hand over the two objects in either order, so the probe is looked for, and
        // the child index is taken from the other side.
        const bool probeFirst = wrap0->getCollisionObject() == &probe;
        const btCollisionObjectWrapper* other = probeFirst ? wrap1 : wrap0;
        Collider* collider = filter.Accept(*other->getCollisionObject(), probeFirst ? index1 : index0);
        // One collider can give many points. Only what this query appended is searched: if `out`
        // came in with 3 entries the search starts at index 3, and a collider among those 3 can be
        // appended again.
        if (collider && std::find(out.begin() + first, out.end(), collider) == out.end()) {
            out.push_back(collider);
        }
        return 0.f;
    }

    QueryFilter filter;
    const btCollisionObject& probe;
    std::vector<Collider*>& out;
    // An index and not an iterator, because push_back may move the vector's storage.
    std::ptrdiff_t first;
};

// Gives the unit direction, so that a fraction of the ray times `maxDistance` is a distance in
// metres: (0, 0, 5) becomes (0, 0, 1). False for a zero direction or for a distance that is not
// above zero; written as a negated comparison, the test turns away a NaN distance too.
bool AimRay(const glm::vec3& direction, float maxDistance, glm::vec3& unit) {
    const float length = glm::length(direction);
    if (length <= 0.f || !(maxDistance > 0.f)) {
        return false;
    }
    unit = direction / length;
    return true;
}

}  // namespace

// ---- Life -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world)
    : _world(world),
      _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<ProxyKeepingBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()) {
    // Everything collides with everything until a scene or code says otherwise.
    _layerMasks.fill(kAllLayers);
    _dynamics = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                          _configuration.get());
    _dynamics->setGravity(btVector3(0.f, -9.81f, 0.f));
    // The filter holds a reference to the masks, so later changes reach it without setting it
    // again. It is installed before any object is added, so no pair gets past it.
    _filter = std::make_unique<LayerFilter>(_layerMasks);
    _dynamics->getPairCache()->setOverlapFilterCallback(_filter.get());
    world.AddSystem(*this, FramePhase::PhysicsStep);
}

PhysicsWorld::~PhysicsWorld() {
    // The scenes went first, so every component has left; anything still here is dropped quietly.
    while (!_bodies.empty()) {
        // Bodies go first: removing one places its colliders back in the world as objects of their
        // own or as part of another body, and the loop below then takes those out.
        Remove(*_bodies.back());
    }
    while (!_colliders.empty()) {
        // Forgetting the contacts first leaves Remove no exits to deliver while the world is being
        // torn down.
        _contacts.Forget(*_colliders.back());
        Remove(*_colliders.back());
    }
    _world.RemoveSystem(*this);
}

// ---- Settings -------------------------------------------------------------------------

glm::vec3 PhysicsWorld::Gravity() const {
    return ToGlm(_dynamics->getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _dynamics->setGravity(ToBullet(gravity));
    for (RigidBody* body : _bodies) {
        body->ApplySettings();  // Bullet skips sleeping bodies
    }
}

int PhysicsWorld::LayerIndex(int layer) {
    // Out-of-range layers are pulled to the nearest end, 40 to 31 and -3 to 0, so the shifts and
    // array accesses that use the result stay in range.
    return std::clamp(layer, 0, 31);
}

// Writes both directions, because the filter reads only one of them: whichever layer comes first
// in the pair. To separate layers 8 and 11, bit 11 of mask 8 and bit 8 of mask 11 are cleared.
// Existing pairs stay until RefreshAllPairs, which callers run once after their last change.
void PhysicsWorld::SetLayerPair(int a, int b, bool collide) {
    const int la = LayerIndex(a);
    const int lb = LayerIndex(b);
    if (collide) {
        _layerMasks[la] |= 1u << lb;
        _layerMasks[lb] |= 1u << la;
    } else {
        _layerMasks[la] &= ~(1u << lb);
        _layerMasks[lb] &= ~(1u << la);
    }
}

void PhysicsWorld::RefreshAllPairs() {
    // Pairs the broadphase holds were let in under the old matrix, and it looks for new ones only where
    // something moved: every object starts its pairs afresh.
    btCollisionObjectArray& objects = _dynamics->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        RefreshPairs(*objects[i]);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    SetLayerPair(a, b, !ignore);
    RefreshAllPairs();
}

void PhysicsWorld::ApplyLayers(const PhysicsLayers& layers) {
    // The asset replaces the matrix: pairs ignored earlier from code collide again unless the
    // asset lists them.
    _layerMasks.fill(kAllLayers);
    for (const auto& [a, b] : layers.ignoredLayers) {
        SetLayerPair(a, b, false);
    }
    _layerNames = layers.names;
    RefreshAllPairs();
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
    // The same lookup as in the asset, but on the world's copy of the names; -1 before any asset
    // was applied.
    for (const auto& [layer, known] : _layerNames) {
        if (known == name) {
            return layer;
        }
    }
    return -1;
}

std::string PhysicsWorld::LayerToName(int layer) const {
    const auto found = _layerNames.find(layer);
    return found == _layerNames.end() ? std::string() : found->second;
}

bool PhysicsWorld::IsLayerCollisionIgnored(int a, int b) const {
    // One direction is enough, since SetLayerPair keeps both equal.
    return !((_layerMasks[LayerIndex(a)] >> LayerIndex(b)) & 1u);
}

void PhysicsWorld::RefreshPairs(btCollisionObject& object) {
    // No handle means the object is not in the world and has no pairs; it gets fresh ones when it
    // is added.
    if (object.getBroadphaseHandle()) {
        _dynamics->refreshBroadphaseProxy(&object);
        // A sleeping body whose support has just stopped colliding with it would otherwise hang
        // where it fell asleep.
        object.activate();
    }
}

void PhysicsWorld::SetLayer(btCollisionObject& object, int layer) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
        // The low five bits are the layer, and the rest, mobility and trigger, must survive. A
        // kinematic trigger on layer 8 has group 8 + 32 + 128 = 168; moved to layer 11 it becomes
        // 160 + 11 = 171.
        proxy->m_collisionFilterGroup = (proxy->m_collisionFilterGroup & ~31) | layer;
        RefreshPairs(object);
    }
}

void PhysicsWorld::UpdateBounds(btCollisionObject& object) const {
    // Queries find objects through their broadphase boxes, so a change made between steps needs
    // the box computed again before a query can meet the object in its new place.
    _dynamics->updateSingleAabb(&object);
}

// ---- Frame system -----------------------------------------------------------------------

void PhysicsWorld::Step(FramePhase /*phase*/) {
    // The order matters. Nodes moved by game code must reach Bullet before it simulates, and
    // results must be back in the nodes before EndStep, whose callbacks may read them.
    const float dt = FixedStep();
    SyncIn();
    // Zero substeps tells Bullet to advance by exactly `dt` in one go and keep no remainder, as
    // the frame loop already hands out fixed steps.
    _dynamics->stepSimulation(dt, 0, dt);
    SyncOut();
    GatherContacts();
    _contacts.EndStep();
}

// Remove returns at once for something that is not in the simulation, so a component that did not
// get in, such as a collider without a shape, may come through here too.
void PhysicsWorld::OnComponentStopped(LogicComponent& component) {
    if (auto* collider = dynamic_cast<Collider*>(&component)) {
        Remove(*collider);
    } else if (auto* body = dynamic_cast<RigidBody*>(&component)) {
        Remove(*body);
    }
}

void PhysicsWorld::OnObjectDestroyed(Object& object) {
    if (dynamic_cast<LogicComponent*>(&object)) {
        _contacts.ComponentsDestroyed();
    }
    // A component always stops before it is freed; the removal only guards against one that slipped
    // through. Its Bullet object goes with it, and so does the proxy kept for that object's return.
    if (auto* collider = dynamic_cast<Collider*>(&object)) {
        // Unlike a stop, this drops the contacts without exits: the collider is being freed and
        // must not be passed to callbacks. It has to come before Remove, which would deliver them.
        _contacts.Forget(*collider);
        Remove(*collider);
        // Only after Remove has taken the object out of the world may its kept proxy go.
        _broadphase->Discard(collider->_object.get(), _dispatcher.get());
    } else if (auto* body = dynamic_cast<RigidBody*>(&object)) {
        Remove(*body);
        _broadphase->Discard(body->_rigid.get(), _dispatcher.get());
    }
}

// ---- Colliders ---------------------------------------------------------------------------

RigidBody* PhysicsWorld::OwnerBody(const Collider& collider) const {
    if (collider._controller) {
        return nullptr;
    }
    for (const Node* node = &collider.GetNode(); node; node = node->Parent()) {
        RigidBody* body = node->GetComponent<RigidBody>();
        if (body && body->_physics == this) {
            return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider._physics) {
        return;
    }
    const glm::vec3 scale = glm::abs(collider.GetNode().LossyScale());
    // The shape is kept between stays in the simulation and made again only when the scale
    // differs. Taking absolute values lets a mirrored node, scale -1, share the shape of scale 1.
    if (!collider._shape || collider._shapeScale != scale) {
        collider._shape = collider.MakeShape(scale);
        collider._shapeScale = scale;
    }
    if (!collider._shape) {
        return;  // MakeShape said why
    }
    collider._physics = this;
    // The slot is the collider's index in `_colliders` and lets Remove find it without a search.
    collider._slot = static_cast<int>(_colliders.size());
    _colliders.push_back(&collider);
    PlaceCollider(collider);
    _contacts.Joined(collider);
}

// Decides where a collider lives. It must have a shape and belong nowhere yet: either it is new,
// or it has been detached. A solid under a body becomes part of that body's shape; a trigger, or a
// solid without a body, gets its own object.
void PhysicsWorld::PlaceCollider(Collider& collider) {
    RigidBody* owner = OwnerBody(collider);
    if (owner && !collider._isTrigger && !collider.CanBeDynamic()) {
        LogError("A concave mesh collider is static only: '" + collider.GetNode().Name() +
                 "' is under the rigid body of '" + owner->GetNode().Name() +
                 "', so it stays where it is and does not move with the body (make it convex to let it)");
        owner = nullptr;
    }
    if (owner && !collider._isTrigger) {
        collider._home = Collider::Home::BodySolid;
        collider._body = owner;
        owner->_solids.push_back(&collider);
        // The shape of the body depends on the full set of solids, so it is put together anew with
        // the added one.
        AssembleBody(*owner);
    } else {
        AddStandalone(collider, owner);
    }
}

// Gives the collider its own Bullet object. With `follows` set it is a trigger volume that rides
// on that body; otherwise it stands alone or is carried by a character controller. Everything that
// a former use may have left in the object is set again here, because the object is reused when
// the collider returns.
void PhysicsWorld::AddStandalone(Collider& collider, RigidBody* follows) {
    const CharacterController* carrier = follows ? nullptr : CarrierOf(collider);
    // Once a collider has counted as moving it stays so, also when it is placed again.
    collider._moving = collider._moving || carrier;
    // Until SyncIn has seen the collider once, a changed position is taken as placement and does
    // not turn a static collider kinematic.
    collider._stepped = false;
    const bool moving = follows || collider._moving;
    if (!collider._object) {
        collider._object = std::make_unique<btCollisionObject>();
    }
    btCollisionObject* object = collider._object.get();
    object->setCollisionShape(collider._shape.get());
    int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Without contact response the solver ignores the object, and GatherContacts recognises a
    // trigger by exactly this flag.
    if (collider._isTrigger && !collider._controller) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    // Static solids rest like Bullet's static bodies; the rest stay awake so that pairs with sleeping
    // bodies keep being tested. Forced: an object used before may hold a state that refuses a change.
    object->forceActivationState(moving || collider._isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    object->setDeactivationTime(0.f);
    object->setUserPointer(&collider);
    object->setUserIndex(kColliderTag);
    // The tag is shared with the body or controller that carries the collider, and the filter
    // drops pairs with equal tags. Without it, a trigger around a body would report that body's
    // own solids.
    const int owner = follows ? OwnerTag(*follows) : carrier ? OwnerTag(*carrier) : 0;
    collider._syncedPosition = collider.WorldCenter();
    collider._syncedRotation = collider.WorldRotation();
    object->setWorldTransform(ToBullet(collider._syncedPosition, collider._syncedRotation));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    collider._layer = collider.GetNode().Layer();
    const auto mobility = moving ? LayerFilter::Mobility::Kinematic : LayerFilter::Mobility::Static;
    const bool trigger = collider._isTrigger && !collider._controller;
    // Layer, mobility and trigger bit are packed into the group because the filter looks at
    // nothing else.
    _dynamics->addCollisionObject(object, LayerFilter::Group(collider._layer, mobility, trigger), owner);
    collider._home = Collider::Home::Standalone;
    collider._body = follows;
    if (follows) {
        follows->_triggers.push_back(&collider);
    }
}

// A static collider whose node moved: kinematic from now on, as if it had a body, so that trigger
// volumes that stand still hear it too. Its pairs start afresh under the new filter group.
void PhysicsWorld::StartMoving(Collider& collider) {
    collider._moving = true;
    btCollisionObject& object = *collider._object;
    // The static flag has to go as the kinematic one comes, since Bullet treats them as separate
    // states.
    object.setCollisionFlags((object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    object.forceActivationState(DISABLE_DEACTIVATION);
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
        const bool trigger = LayerFilter::IsTrigger(proxy->m_collisionFilterGroup);
        // A static solid on layer 8 has group 8 and becomes 8 + 32 = 40. Against a static trigger
        // the filter refused it before, as neither side moved; now one side does.
        proxy->m_collisionFilterGroup =
            LayerFilter::Group(collider._layer, LayerFilter::Mobility::Kinematic, trigger);
        RefreshPairs(object);
    }
}

// Takes the collider out of Bullet, or out of its body's shape, but leaves it in `_colliders` and
// leaves its contacts alone. That is why it can be placed elsewhere without an exit being sent;
// only Remove ends contacts. With no home it does nothing, so a second call is harmless.
void PhysicsWorld::DetachCollider(Collider& collider) {
    RigidBody* body = collider._body;
    if (collider._home == Collider::Home::Standalone) {
        _dynamics->removeCollisionObject(collider._object.get());
        if (body) {
            std::erase(body->_triggers, &collider);
        }
    } else if (collider._home == Collider::Home::BodySolid) {
        std::erase(body->_solids, &collider);
        // After the erase, so the new shape is built without this solid.
        AssembleBody(*body);
    }
    collider._home = Collider::Home::None;
    collider._body = nullptr;
}

void PhysicsWorld::Remove(Collider& collider) {
    if (!collider._physics) {
        return;
    }
    DetachCollider(collider);
    Collider* last = _colliders.back();
    // The last entry fills the gap, which avoids shifting the rest: with five colliders, removing
    // slot 1 moves the one in slot 4 there. If the collider is itself the last, it is written over
    // itself, which is why its slot is set to -1 only afterwards.
    _colliders[collider._slot] = last;
    last->_slot = collider._slot;
    _colliders.pop_back();
    collider._slot = -1;
    collider._physics = nullptr;
    // Last, because this calls game code. By then the collider is fully out, and a callback that
    // stops it again meets the test at the top.
    _contacts.Stopped(collider);
}

void PhysicsWorld::RebuildShape(Collider& collider) {
    if (!collider._physics) {
        return;
    }
    // Detached before the old shape is replaced, since a body's compound points at the shape
    // without owning it.
    DetachCollider(collider);
    collider._shape = collider.MakeShape(glm::abs(collider.GetNode().LossyScale()));
    if (collider._shape) {
        PlaceCollider(collider);
    } else {
        // Without a new shape the collider leaves the simulation, and its contacts end with exits.
        // Its home is already cleared, so the detach inside Remove does nothing.
        Remove(collider);
    }
}

// ---- Rigid bodies -------------------------------------------------------------------------

void PhysicsWorld::Add(RigidBody& body) {
    if (body._physics) {
        return;
    }
    // A body that was in the simulation before comes back in its own Bullet object, so that showing a
    // pooled object again allocates nothing.
    if (body._rigid) {
        ClearRigidMotion(*body._rigid);
    } else {
        // No motion state is given, so Bullet moves no nodes by itself; SyncIn and SyncOut do the
        // copying. The shape is null until AssembleBody sets one.
        btRigidBody::btRigidBodyConstructionInfo info(body._mass, nullptr, nullptr);
        body._rigid = std::make_unique<btRigidBody>(info);
    }
    // Set before the colliders are looked up: OwnerBody passes over bodies that are not in the
    // simulation and would not find this one.
    body._physics = this;
    body._slot = static_cast<int>(_bodies.size());
    _bodies.push_back(&body);

    // Colliders already in the simulation below this body, and not under a nearer body, join it.
    _joining.clear();
    body.GetNode().GetComponentsInChildren<Collider>(_joining);
    for (Collider* collider : _joining) {
        if (collider->_physics == this && OwnerBody(*collider) == &body) {
            DetachCollider(*collider);
            // Triggers keep an object of their own, and a concave mesh is turned away with a
            // message, both by PlaceCollider.
            if (collider->_isTrigger || !collider->CanBeDynamic()) {
                PlaceCollider(*collider);
            } else {
                // Solids are only listed here, not placed one by one, so that the shape is built
                // once after the loop: five solids cost one assembly and not five.
                collider->_home = Collider::Home::BodySolid;
                collider->_body = &body;
                body._solids.push_back(collider);
            }
        }
    }
    AssembleBody(body);
    // Gives back the speeds that Remove saved, so a body hidden while moving goes on when it
    // returns.
    body._rigid->setLinearVelocity(ToBullet(body._velocity));
    body._rigid->setAngularVelocity(ToBullet(body._angularVelocity));
}

// Builds the body's shape from its current solids and puts it back into the world at the node's
// pose. There are three cases: an empty shape without solids, the collider's own shape for one
// centred solid on the body's node, and a compound for the rest. User pointer and tag are set to
// match, as ColliderOf depends on them.
void PhysicsWorld::AssembleBody(RigidBody& body) {
    btRigidBody& rigid = *body._rigid;
    // The body leaves the world first, so no pairs made with the old shape remain while it is
    // swapped.
    if (rigid.isInWorld()) {
        _dynamics->removeRigidBody(&rigid);
    }
    std::unique_ptr<btCollisionShape> ownShape;
    btCollisionShape* shape = nullptr;
    const Node& node = body.GetNode();
    const glm::vec3 position = node.Position();
    const glm::quat rotation = node.Rotation();
    if (body._solids.empty()) {
        if (!body._emptyShape) {
            // Bullet does not add a rigid body that has no shape, so a body without solids gets
            // one that touches nothing.
            body._emptyShape = std::make_unique<btEmptyShape>();
        }
        shape = body._emptyShape.get();
    } else if (body._solids.size() == 1 && &body._solids[0]->GetNode() == &node &&
               body._solids[0]->_center == glm::vec3(0.f)) {
        shape = body._solids[0]->_shape.get();
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        const glm::quat toLocal = glm::inverse(rotation);
        for (Collider* solid : body._solids) {
            // Children are placed in the body's own frame. With the body at (10, 0, 0), unturned,
            // a solid centred at (10, 2, 0) gets the offset (0, 2, 0).
            const glm::vec3 offset = toLocal * (solid->WorldCenter() - position);
            const glm::quat turn = toLocal * solid->GetNode().Rotation();
            // Children are added in the order of `_solids`, so child index i in a Bullet hit means
            // `_solids[i]`. Changing the list without building the compound again would name the
            // wrong collider.
            compound->addChildShape(ToBullet(offset, turn), solid->_shape.get());
        }
        ownShape = std::move(compound);
    }
    if (ownShape) {
        shape = ownShape.get();
    }
    rigid.setCollisionShape(shape);
    const bool compound = ownShape && !body._solids.empty();
    rigid.setUserPointer(compound               ? static_cast<void*>(&body)
                         : body._solids.empty() ? nullptr
                                                : body._solids[0]);
    rigid.setUserIndex(compound ? kBodyTag : body._solids.empty() ? 0 : kColliderTag);
    // The old compound is freed here, after the body has been pointed at the new shape.
    body._ownShape = std::move(ownShape);
    body._syncedPosition = position;
    body._syncedRotation = rotation;
    rigid.setWorldTransform(ToBullet(position, rotation));
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    InsertBody(body);
}

// Sets mass, flags and activation for a kinematic or a dynamic body and adds it to the world. The
// shape must be set by now, because the inertia is computed from it.
void PhysicsWorld::InsertBody(RigidBody& body) {
    btRigidBody& rigid = *body._rigid;
    int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body._isKinematic) {
        rigid.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        // Written after setMassProps, because a mass of zero makes Bullet mark the body as static.
        rigid.setCollisionFlags(flags);
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0.f, 0.f, 0.f);
        if (body._solids.empty()) {
            // An empty shape has no inertia to compute. A solid ball has 0.4 · m · r², which with
            // r = 0.5 is 0.1 · m: a body of 2 kg gets 0.2 on each axis.
            inertia.setValue(0.1f * body._mass, 0.1f * body._mass, 0.1f * body._mass);  // a 1 m ball
        } else {
            rigid.getCollisionShape()->calculateLocalInertia(body._mass, inertia);
        }
        rigid.setMassProps(body._mass, inertia);
        rigid.setCollisionFlags(flags & ~btCollisionObject::CF_STATIC_OBJECT);
        // Forced, because a body that was kinematic holds DISABLE_DEACTIVATION, and the plain
        // setter refuses to leave that state.
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0.f);
    }
    rigid.updateInertiaTensor();
    body._layer = body.GetNode().Layer();
    const auto mobility =
        body._isKinematic ? LayerFilter::Mobility::Kinematic : LayerFilter::Mobility::Dynamic;
    _dynamics->addRigidBody(&rigid, LayerFilter::Group(body._layer, mobility, false), OwnerTag(body));
    // Comes after addRigidBody, which gives a dynamic body the world's gravity and would overwrite
    // one set earlier.
    body.ApplySettings();
}

void PhysicsWorld::RebuildBody(RigidBody& body) {
    if (body._physics) {
        AssembleBody(body);
    }
}

void PhysicsWorld::Remove(RigidBody& body) {
    if (!body._physics) {
        return;
    }
    // Saved for the next Add, which clears the Bullet body's motion and then sets these.
    body._velocity = body.Velocity();
    body._angularVelocity = body.AngularVelocity();
    _dynamics->removeRigidBody(body._rigid.get());
    // The body's lists keep their room for when it comes back.
    _leaving.assign(body._solids.begin(), body._solids.end());
    // The triggers are taken out by hand and not through DetachCollider, which would erase from
    // the list being walked.
    for (Collider* trigger : body._triggers) {
        _dynamics->removeCollisionObject(trigger->_object.get());
        _leaving.push_back(trigger);
    }
    body._solids.clear();
    body._triggers.clear();
    RigidBody* last = _bodies.back();
    _bodies[body._slot] = last;
    last->_slot = body._slot;
    _bodies.pop_back();
    body._slot = -1;
    // Cleared before the colliders are placed again below, so that OwnerBody no longer finds this
    // body for them.
    body._physics = nullptr;
    // The reused Bullet body must not keep a pointer to a compound that is freed on the next line.
    body._rigid->setCollisionShape(nullptr);
    body._ownShape.reset();
    // Its colliders stay in the simulation, static now or part of a body further up.
    for (Collider* collider : _leaving) {
        collider->_home = Collider::Home::None;
        collider->_body = nullptr;
        PlaceCollider(*collider);
    }
}

// ---- Stepping ------------------------------------------------------------------------------

void PhysicsWorld::SyncIn() {
    for (Collider* collider : _colliders) {
        // Solids of a body have no object of their own; the body's pose carries them.
        if (collider->_home != Collider::Home::Standalone) {
            continue;
        }
        const Node& node = collider->GetNode();
        const glm::vec3 position = collider->WorldCenter();
        const glm::quat rotation = collider->WorldRotation();
        bool moved = false;
        if (position != collider->_syncedPosition || rotation != collider->_syncedRotation) {
            collider->_syncedPosition = position;
            collider->_syncedRotation = rotation;
            collider->_object->setWorldTransform(ToBullet(position, rotation));
            // A change before the collider's first step is only its placement; from the second
            // pass on it is movement.
            moved = collider->_stepped;
        }
        if (node.Layer() != collider->_layer) {
            collider->_layer = node.Layer();
            SetLayer(*collider->_object, collider->_layer);
        }
        // Comes after the layer update, because StartMoving builds the new group from `_layer`.
        // Trigger volumes on a body are kinematic already.
        if (moved && !collider->_moving && !collider->_body) {
            StartMoving(*collider);
        }
        collider->_stepped = true;
    }
    for (RigidBody* body : _bodies) {
        const Node& node = body->GetNode();
        const glm::vec3 position = node.Position();
        const glm::quat rotation = node.Rotation();
        btRigidBody& rigid = *body->_rigid;
        if (position != body->_syncedPosition || rotation != body->_syncedRotation) {
            body->_syncedPosition = position;
            body->_syncedRotation = rotation;
            rigid.setWorldTransform(ToBullet(position, rotation));
            // A kinematic body keeps its old interpolation transform, and Bullet derives its speed
            // from the difference: 0.1 m in a step of 0.02 s gives 5 m/s, with which it pushes
            // what it touches.
            if (!body->_isKinematic) {
                // Moved by code: a teleport, not a motion the solver should turn into speed.
                rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
                // A sleeping body would not react to its new surroundings, for example by falling.
                rigid.activate(true);
            }
        }
        if (node.Layer() != body->_layer) {
            body->_layer = node.Layer();
            SetLayer(rigid, body->_layer);
        }
    }
}

void PhysicsWorld::SyncOut() {
    for (RigidBody* body : _bodies) {
        btRigidBody& rigid = *body->_rigid;
        // Kinematic bodies are led by their nodes, and a sleeping body has not moved, so neither
        // has anything to copy back.
        if (body->_isKinematic || !rigid.isActive()) {
            continue;
        }
        Node& node = body->GetNode();
        const btTransform& transform = rigid.getWorldTransform();
        node.SetPosition(ToGlm(transform.getOrigin()));
        node.SetRotation(ToGlm(transform.getRotation()));
        // Read back from the node and not taken from Bullet: going through a parent's transform
        // can change the last digits, and SyncIn compares exactly. Storing Bullet's values could
        // make each step look like a teleport.
        body->_syncedPosition = node.Position();
        body->_syncedRotation = node.Rotation();
        // Trigger volumes riding on the body follow it now, so queries before the next step see them there.
        for (Collider* trigger : body->_triggers) {
            trigger->_syncedPosition = trigger->WorldCenter();
            trigger->_syncedRotation = trigger->WorldRotation();
            trigger->_object->setWorldTransform(ToBullet(trigger->_syncedPosition, trigger->_syncedRotation));
        }
    }
}

// Finds the collider behind a Bullet object. `child` matters only for compounds; for a single
// collider it is ignored, since for a triangle mesh it would be the number of a triangle.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int child) {
    if (object.getUserIndex() == kColliderTag) {
        return static_cast<Collider*>(object.getUserPointer());
    }
    if (object.getUserIndex() != kBodyTag) {
        return nullptr;
    }
    const auto& body = *static_cast<const RigidBody*>(object.getUserPointer());
    // An index outside the list, such as the -1 of a hit without shape info, gives null, and
    // callers drop the hit.
    return child >= 0 && child < static_cast<int>(body._solids.size()) ? body._solids[child] : nullptr;
}

void PhysicsWorld::GatherContacts() {
    _contacts.BeginStep();
    const int manifolds = _dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold& manifold = *_dispatcher->getManifoldByIndexInternal(m);
        // Overlapping boxes are enough for Bullet to keep a manifold, so an empty one means that
        // the shapes do not touch.
        if (manifold.getNumContacts() == 0) {
            continue;
        }
        const bool trigger =
            !manifold.getBody0()->hasContactResponse() || !manifold.getBody1()->hasContactResponse();
        // Read before the points of a trigger are cleared below.
        GatherContact(manifold, trigger);
        if (trigger) {
            // Bullet keeps a point for as long as it stays within reach of the normal it was found
            // with, so a shape moving on through a trigger would keep an ever deeper stale point long
            // after it left. Trigger volumes have no solver to feed: their points start afresh every
            // step. Solid contacts keep theirs, as the solver warm-starts from them.
            manifold.clearManifold();
        }
    }
}

// Reduces one manifold to at most one contact: the deepest point gives the place, the normal and
// the two colliders, while the impulse is summed over all points.
void PhysicsWorld::GatherContact(const btPersistentManifold& manifold, bool trigger) {
    // A trigger needs real overlap; a solid contact may rest a hair apart.
    float deepestDistance = trigger ? 0.f : kTouchSlop;
    int deepest = -1;
    float impulse = 0.f;
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        impulse += point.getAppliedImpulse();
        // For a solid pair with distances 0.004, -0.002 and 0.02, the second point wins. For a
        // trigger the search starts at 0 and the comparison is strict, so surfaces that just meet
        // do not count.
        if (point.getDistance() < deepestDistance) {
            deepestDistance = point.getDistance();
            deepest = p;
        }
    }
    if (deepest < 0) {
        return;
    }
    const btCollisionObject& object0 = *manifold.getBody0();
    const btCollisionObject& object1 = *manifold.getBody1();
    const btManifoldPoint& point = manifold.getContactPoint(deepest);
    Collider* collider0 = ColliderOf(object0, point.m_index0);
    Collider* collider1 = ColliderOf(object1, point.m_index1);
    if (!collider0 || !collider1 || collider0 == collider1) {
        return;
    }
    // The broadphase filtered by each object's layer; children of one body share its layer there, so
    // their own layers are checked here.
    if (object0.getUserIndex() == kBodyTag || object1.getUserIndex() == kBodyTag) {
        const int layer0 = collider0->GetNode().Layer();
        const int layer1 = collider1->GetNode().Layer();
        // Checked in one direction only, as the matrix is symmetric.
        if (!((_layerMasks[layer0] >> layer1) & 1u)) {
            return;
        }
    }
    const std::uint64_t id0 = collider0->InstanceId();
    const std::uint64_t id1 = collider1->InstanceId();
    // The tracker wants the smaller id as `a` and the normal pointing from b to a. With ids 9 and
    // 4, the second collider becomes `a` and the normal is flipped; ordered this way, a pair looks
    // the same in each step, whichever way round Bullet holds it.
    const bool firstIsA = id0 < id1;
    const glm::vec3 normal = ToGlm(point.m_normalWorldOnB);  // from object1 towards object0
    _contacts.Add({firstIsA ? collider0 : collider1, firstIsA ? collider1 : collider0, std::min(id0, id1),
                   std::max(id0, id1), trigger, ToGlm(point.getPositionWorldOnB()),
                   firstIsA ? normal : -normal, impulse});
}

}  // namespace engine

namespace engine {

// ---- Queries --------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggers triggers) const {
    glm::vec3 unit;
    if (!AimRay(direction, maxDistance, unit)) {
        return false;
    }
    RayCallback callback({mask, triggers}, false);
    const glm::vec3 end = origin + unit * maxDistance;
    _dynamics->rayTest(ToBullet(origin), ToBullet(end), callback);
    if (!callback.collider) {
        return false;
    }
    // Bullet measures along the segment from 0 to 1: a fraction of 0.25 over 40 m is 10 m. The
    // point follows from the unit direction, so `direction` may have any length.
    hit.distance = callback.fraction * maxDistance;
    hit.point = origin + unit * hit.distance;
    hit.normal = glm::normalize(ToGlm(callback.normal));
    hit.collider = callback.collider;
    hit.rigidBody = callback.collider->AttachedRigidBody();
    return true;
}

bool PhysicsWorld::RaycastAny(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              LayerMask mask, QueryTriggers triggers) const {
    glm::vec3 unit;
    if (!AimRay(direction, maxDistance, unit)) {
        return false;
    }
    // `true` makes the first accepted hit end the search, so only its existence is used and not
    // its distance.
    RayCallback callback({mask, triggers}, true);
    _dynamics->rayTest(ToBullet(origin), ToBullet(origin + unit * maxDistance), callback);
    return callback.collider != nullptr;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance, LayerMask mask,
                              QueryTriggers triggers) const {
    glm::vec3 unit;
    // Also refuses a radius that is zero, negative or NaN.
    if (!AimRay(direction, maxDistance, unit) || !(radius > 0.f)) {
        return false;
    }
    btSphereShape sphere(radius);
    SweepCallback callback({mask, triggers});
    const btQuaternion none = btQuaternion::getIdentity();
    _dynamics->convexSweepTest(&sphere, btTransform(none, ToBullet(origin)),
                               btTransform(none, ToBullet(origin + unit * maxDistance)), callback);
    if (!callback.collider) {
        return false;
    }
    // This is how far the centre travels, while `point` lies on the touched surface. A sphere of
    // radius 0.5 dropped from 10 m above a floor travels about 9.5 m.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    hit.point = ToGlm(callback.point);
    hit.normal = glm::normalize(ToGlm(callback.normal));
    hit.collider = callback.collider;
    hit.rigidBody = callback.collider->AttachedRigidBody();
    return true;
}

std::size_t PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                        LayerMask mask, QueryTriggers triggers) const {
    if (!(radius > 0.f)) {
        return 0;
    }
    const std::size_t before = out.size();
    btSphereShape sphere(radius);
    // The probe is a local object that is not added to the world, so it leaves no pairs or
    // contacts behind.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    OverlapCallback callback({mask, triggers}, probe, out);
    _dynamics->contactTest(&probe, callback);
    // `out` may come in with entries, so the result is the growth and not the size.
    return out.size() - before;
}

}  // namespace engine
