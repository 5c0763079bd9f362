/*
 * Stores a changed level before raising the save event, so listeners see the new one.
 */
#include "framework/save/UpgradeLevel.h"

namespace Ostravine::Lite::Utils {

void UpgradeLevel::SetLevel(std::int32_t level) {
    if (level == _currentLevel) {
        return;
    }
    _currentLevel = level;
    _onSave.Raise();
}

}  // namespace Ostravine::Lite::Utils
