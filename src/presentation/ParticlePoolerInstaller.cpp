#include "presentation/ParticlePoolerInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "presentation/ParticlePooler.h"

void ParticlePoolerInstaller::InstallBindings(engine::di::Container& container) {
    // A missing reference leaves the pooler unbound, so that injection names whoever needed it.
    if (ParticlePooler* pooler = _particlePooler.Get()) {
        container.BindInstance(*pooler);
    } else {
        engine::LogError("ParticlePoolerInstaller on " + GetNode().Name() + ": _particlePooler is not set");
    }
}

void ParticlePoolerInstaller::Describe(engine::TypeInfo<ParticlePoolerInstaller>& t) {
    t.Field("_particlePooler", &ParticlePoolerInstaller::_particlePooler);
}
