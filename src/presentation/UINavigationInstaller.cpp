#include "presentation/UINavigationInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "presentation/UINavigationController.h"

void UINavigationInstaller::InstallBindings(engine::di::Container& container) {
    // A missing reference leaves the controller unbound, so that injection names whoever needed it.
    if (UINavigationController* controller = _navigationController.Get()) {
        container.BindInstance(*controller);
    } else {
        engine::LogError("UINavigationInstaller on " + GetNode().Name() +
                         ": _navigationController is not set");
    }
}

void UINavigationInstaller::Describe(engine::TypeInfo<UINavigationInstaller>& t) {
    t.Field("_navigationController", &UINavigationInstaller::_navigationController);
}
