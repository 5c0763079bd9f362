/*
 * Keeps the analytics user id in a JSON store that the constructor opens. GetUserId reads it,
 * hashes the device identifier instead when the stored text has the wrong form, and writes the
 * result back.
 */
#include "analytics/UserIdManager.h"

#include <algorithm>
#include <exception>

#include "analytics/SHA256Util.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/save/SaveSystemJson.h"

namespace Ostravine::Analytics {

UserIdManager::UserIdManager()
    : _saveSystem(std::make_unique<Lite::Utils::SaveSystemJson>(kFileName, Lite::Utils::UseHash::No)) {
    bool saveDataValid = false;
    _saveSystem->InitSaveData(saveDataValid);
}

// Defined here because unique_ptr needs the complete SaveSystemJson to delete it.
UserIdManager::~UserIdManager() = default;

bool UserIdManager::IsUserId(const std::string& text) {
    // Uppercase digits are refused, as SHA256Util::Hash writes lowercase ones.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string UserIdManager::GetUserId() {
    std::string userId = _saveSystem->GetValue<std::string>(_userIdKey);
    if (!IsUserId(userId)) {
        userId = SHA256Util::Hash(engine::Device::UniqueDeviceId());
    }
    // A failed write must not cost the caller the id, which is already settled.
    try {
        _saveSystem->SetValue(_userIdKey, userId, Lite::Utils::SaveMode::Normal);
    } catch (const std::exception& error) {
        engine::LogError(std::string("OSTRAVINE ANALYTICS: the user id could not be stored in \"") +
                         kFileName + "\": " + error.what());
    }
    return userId;
}

}  // namespace Ostravine::Analytics
