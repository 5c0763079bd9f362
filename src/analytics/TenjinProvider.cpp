/*
 * Passes the consent to the Tenjin wrapper, ignores the user id and, with logging enabled, logs a
 * line.
 */
#include "analytics/TenjinProvider.h"

#include "analytics/ITenjinWrapper.h"
#include "engine/core/Log.h"

namespace Ostravine::Analytics {

void TenjinProvider::Initialize(bool consent, const std::string&) {
    _tenjinWrapper.Initialize(consent);
    if (_loggingEnabled) {
        engine::Log(std::string(_nameTag) + "Tenjin Initialized");
    }
}

}  // namespace Ostravine::Analytics
