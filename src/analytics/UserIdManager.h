#pragma once

#include <memory>
#include <string>

namespace Ostravine::Lite::Utils {
class SaveSystemJson;
}

namespace Ostravine::Analytics {

// The anonymous id every analytics service is told: the SHA-256 of the device's identifier, kept in
// the store "Analytics" (no digest, no cooldown) so that it stays the same across launches even when
// the identifier changes.
class UserIdManager {
public:
    static constexpr const char* _userIdKey = "userId";
    static constexpr const char* kFileName = "Analytics";

    UserIdManager();  // loads the store; a damaged file loads as an empty one
    ~UserIdManager();
    UserIdManager(const UserIdManager&) = delete;
    UserIdManager& operator=(const UserIdManager&) = delete;

    // The stored id, or a new one from the device identifier when none is stored or the stored one is
    // no id of ours (64 lowercase hexadecimal digits); stored again either way. A failed write is
    // logged by the store and changes nothing of the id.
    std::string GetUserId();

    static bool IsUserId(const std::string& text);

private:
    std::unique_ptr<Lite::Utils::SaveSystemJson> _saveSystem;
};

}  // namespace Ostravine::Analytics
