// The store's load path on any save file and digest file: loading never crashes, and whatever loaded
// reads back as every kind of value without a crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzDataDirectory.h"
#include "framework/save/SaveSystemJson.h"

using namespace Ostravine::Lite::Utils;

namespace {

void ReadAsEveryKind(const SaveSystemJson& store, const std::string& key) {
    store.GetValue<bool>(key);
    store.GetValue<int>(key);
    store.GetValue<float>(key);
    store.GetValue<std::string>(key);
    store.GetValue<Bytes>(key);
    store.GetValue<std::vector<int>>(key);
    store.GetValue<std::map<std::string, int>>(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    WriteFuzzFile("SaveData_hash", input.ConsumeRandomLengthString(96));
    WriteFuzzFile("SaveData", input.ConsumeRemainingBytesAsString());

    SaveSystemJson store;
    bool valid = false;
    store.InitSaveData(valid);
    for (const auto& [key, text] : *store.Data()) {
        if (!key.empty()) {
            ReadAsEveryKind(store, key);
        }
    }
    return 0;
}
