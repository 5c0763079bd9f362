#pragma once

namespace Ostravine::Analytics::IdfaAuthorization {

// The tracking-permission request of a build for Apple devices. This platform never asks, so it has
// nothing to call.
class IdfaAuthorizationNativeWrapper {};

}  // namespace Ostravine::Analytics::IdfaAuthorization
