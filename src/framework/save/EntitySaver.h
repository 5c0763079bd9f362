#pragma once

#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "framework/save/ISaveSystem.h"
#include "framework/save/ISaveableEntity.h"

namespace Ostravine::Lite::Utils {

// Keeps the state of the `ISaveableEntity<T>` on its own node under `key` of the main store: loads it
// once before the first frame and writes it again whenever the entity raises `OnSave`, at most once
// per `TimeBetweenSaves` seconds of game time. Requests in between collapse into one write when the
// countdown runs out, holding the state of that moment. Store errors pass to the caller.
template <class T>
class EntitySaver : public engine::LogicComponent {
public:
    static constexpr float TimeBetweenSaves = 1.0f;

    std::string key;  // the member of the save store; set in content

    // ---- Injection -----------------------------------------------------------------
    void Construct(ISaveSystem& saveSystem) { _saveSystem = &saveSystem; }

    // ---- Operations ----------------------------------------------------------------
    void Save();    // writes the state now, or queues it while the countdown runs
    void Load();    // hands the stored state to the entity; a fresh game stores the default instead
    void Delete();  // removes the key with a Force write

    // ---- Callbacks -----------------------------------------------------------------
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override { Load(); }
    void Update() override;

    static void Describe(engine::TypeInfo<EntitySaver>& t) {
        t.Field("key", &EntitySaver::key).Inject(&EntitySaver::Construct);
    }

private:
    ISaveableEntity<T>* Entity();  // null, logged once, when there is no entity or no store

    engine::Ref<ISaveableEntity<T>> _saveableEntity;  // on the same node
    bool _saveQueued = false;                         // asked to save while cooling down
    float _currentTimer = 0.f;           // seconds until the next write may happen; may go below 0
    ISaveSystem* _saveSystem = nullptr;  // the main store, injected
    bool _subscribed = false;
    bool _refusalLogged = false;
};

// ---- Template definitions ----------------------------------------------------------

template <class T>
void EntitySaver<T>::Save() {
    if (_currentTimer > 0.f) {
        _saveQueued = true;
        return;
    }
    ISaveableEntity<T>* entity = Entity();
    if (!entity) {
        return;
    }
    // Until the key is stored the entity may not be set up from a save yet, so the first write of a
    // key is the state of a new game, not whatever the entity holds now.
    const T state = _saveSystem->HasKey(key) ? entity->GetEntity() : entity->GetEntityDefault();
    _saveSystem->SetValue(key, state, SaveMode::Normal);
    _currentTimer = TimeBetweenSaves;
    _saveQueued = false;
}

template <class T>
void EntitySaver<T>::Load() {
    ISaveableEntity<T>* entity = Entity();
    if (!entity) {
        return;
    }
    if (!_saveSystem->HasKey(key)) {
        Save();
        return;
    }
    entity->SetEntity(_saveSystem->GetValue(key, entity->GetEntityDefault()));
}

template <class T>
void EntitySaver<T>::Delete() {
    if (!_saveSystem) {
        Entity();  // logs why nothing happens
        return;
    }
    if (_saveSystem->HasKey(key)) {
        _saveSystem->RemoveKey(key, SaveMode::Force);
    }
}

template <class T>
void EntitySaver<T>::OnCreate() {
    _saveableEntity = GetNode().template GetComponent<ISaveableEntity<T>>();
}

template <class T>
void EntitySaver<T>::OnActivate() {
    if (ISaveableEntity<T>* entity = _saveableEntity.Get()) {
        entity->OnSave().Subscribe(this, &EntitySaver::Save);
        _subscribed = true;
    }
}

template <class T>
void EntitySaver<T>::OnDeactivate() {
    if (ISaveableEntity<T>* entity = _saveableEntity.Get(); entity && _subscribed) {
        entity->OnSave().Unsubscribe(this, &EntitySaver::Save);
    }
    _subscribed = false;
}

template <class T>
void EntitySaver<T>::Update() {
    _currentTimer -= engine::Time::DeltaTime();
    if (_currentTimer <= 0.f && _saveQueued) {
        Save();
    }
}

// A saver placed where nothing can be saved is a content mistake: said once, then it stays quiet.
template <class T>
ISaveableEntity<T>* EntitySaver<T>::Entity() {
    ISaveableEntity<T>* entity = _saveableEntity.Get();
    if (entity && _saveSystem) {
        return entity;
    }
    if (!_refusalLogged) {
        _refusalLogged = true;
        const std::string missing =
            entity ? "no save store (it was not injected)"
                   : "no " + engine::ReadableName(typeid(ISaveableEntity<T>)) + " on its node";
        engine::LogWarning("OSTRAVINE LITE: " + TypeName() + " on '" + GetNode().Name() + "' (key \"" + key +
                           "\") has " + missing + "; it saves nothing");
    }
    return nullptr;
}

}  // namespace Ostravine::Lite::Utils
