/*
 * Hooks RebuildNavmesh to the sink's unlock event at start and unhooks it on destruction, with
 * _subscribed keeping the two calls paired.
 */
#include "level/FtueNavMeshHelper.h"

#include "level/LevelLoader.h"
#include "unlockables/UnlockableSinkObject.h"

void FtueNavMeshHelper::Start() {
    if (UnlockableSinkObject* sink = _unlockableSink.Get()) {
        sink->OnUnlocked.Subscribe(this, &FtueNavMeshHelper::RebuildNavmesh);
        _subscribed = true;
    }
}

void FtueNavMeshHelper::OnDestroy() {
    // Nothing is unsubscribed when the sink is already gone or Start never found one.
    if (UnlockableSinkObject* sink = _unlockableSink.Get(); sink && _subscribed) {
        sink->OnUnlocked.Unsubscribe(this, &FtueNavMeshHelper::RebuildNavmesh);
    }
}

void FtueNavMeshHelper::Describe(engine::TypeInfo<FtueNavMeshHelper>& t) {
    t.Field("_unlockableSink", &FtueNavMeshHelper::_unlockableSink)
        .Field("_levelLoader", &FtueNavMeshHelper::_levelLoader)
        .Operation("RebuildNavmesh", &FtueNavMeshHelper::RebuildNavmesh);
}
