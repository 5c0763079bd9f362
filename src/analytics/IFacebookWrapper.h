#pragma once

namespace Ostravine::Analytics {

// The game's one way into the Facebook client: start it (or, once started, report an app activation).
class IFacebookWrapper {
public:
    virtual ~IFacebookWrapper() = default;
    virtual void Initialize() = 0;
};

}  // namespace Ostravine::Analytics
