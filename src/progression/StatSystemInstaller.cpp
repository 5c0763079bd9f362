/*
 * Offers the scene's stat database and stat manager to the dependency container, each bound on its
 * own.
 */
#include "progression/StatSystemInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

void StatSystemInstaller::InstallBindings(engine::di::Container& container) {
    // A missing reference leaves the type unbound, so that injection names whoever needed it.
    if (!_statDataBase || !_statManager) {
        // Logs and carries on, so the reference that is set still gets bound below.
        engine::LogError("StatSystemInstaller on " + GetNode().Name() +
                         ": _statDataBase and _statManager must both be set");
    }
    if (_statDataBase) {
        container.BindInstance(*_statDataBase);
    }
    // Checked separately from the database, so either can be bound alone.
    if (_statManager) {
        container.BindInstance(*_statManager);
    }
}

void StatSystemInstaller::Describe(engine::TypeInfo<StatSystemInstaller>& t) {
    t.Field("_statDataBase", &StatSystemInstaller::_statDataBase)
        .Field("_statManager", &StatSystemInstaller::_statManager);
}
