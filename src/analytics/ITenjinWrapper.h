#pragma once

namespace Ostravine::Analytics {

// The game's one way into the Tenjin client.
class ITenjinWrapper {
public:
    virtual ~ITenjinWrapper() = default;
    virtual void Initialize(bool consentGiven) = 0;
};

}  // namespace Ostravine::Analytics
