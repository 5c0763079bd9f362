#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LevelLoader;
class UnlockableSinkObject;

// A tutorial hook on a sink's opening. The level's one surface already covers whatever the sink
// reveals, so the rebuild it asks for has nothing to do.
class FtueNavMeshHelper : public engine::LogicComponent {
public:
    void RebuildNavmesh() {}

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<FtueNavMeshHelper>& t);

private:
    engine::Ref<UnlockableSinkObject> _unlockableSink;
    engine::Ref<LevelLoader> _levelLoader;
    bool _subscribed = false;
};
