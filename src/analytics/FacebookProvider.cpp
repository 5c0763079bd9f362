/*
 * Passes start-up on to the Facebook wrapper only when consent is given; the user id it receives
 * is not used.
 */
#include "analytics/FacebookProvider.h"

#include "analytics/IFacebookWrapper.h"
#include "engine/core/Log.h"

namespace Ostravine::Analytics {

void FacebookProvider::Initialize(bool consent, const std::string&) {
    if (!consent) {
        return;
    }
    _facebookWrapper.Initialize();
    if (_loggingEnabled) {
        engine::Log(std::string(_nameTag) + "Facebook Initialized");
    }
}

}  // namespace Ostravine::Analytics
