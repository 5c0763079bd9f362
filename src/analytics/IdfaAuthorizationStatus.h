#pragma once

#include <cstdint>

namespace Ostravine::Analytics::IdfaAuthorization {

// What a device for Apple's platforms answers when asked for tracking permission.
enum class IdfaAuthorizationStatus : std::int32_t {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

}  // namespace Ostravine::Analytics::IdfaAuthorization
