// `GetValue` of every value kind on any stored text: no crash, and a value read once always writes a
// text that reads back to the same text (the stored forms are stable).
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "framework/save/RecordSubtypes.h"
#include "framework/save/SaveValueText.h"

using namespace Ostravine::Lite::Utils;

namespace {

// A small scoped enum with a fixed underlying type, so the checks below cover enum values as well
// as plain integers.
enum class CowState : std::int32_t { IDLE = 0, DRINKING = 1 };

// The virtual destructor makes Tier polymorphic, so a BonusTier can be held and destroyed through
// a shared_ptr<Tier>.
struct Tier {
    virtual ~Tier() = default;
    int currentLevel = 0;
    std::string name;
    std::vector<float> weights;
    static void Describe(engine::TypeInfo<Tier>& t) {
        t.Field("currentLevel", &Tier::currentLevel)
            .Field("name", &Tier::name)
            .Field("weights", &Tier::weights);
    }
};

struct BonusTier : Tier {
    double bonus = 0.0;
    static void Describe(engine::TypeInfo<BonusTier>& t) { t.Base<Tier>().Field("bonus", &BonusTier::bonus); }
};

// Only the two written texts are compared, never the input: arbitrary text need not be in the form
// Write produces, but Write's own output must survive another read and write unchanged. The same
// fallback serves both reads, so it cannot cause a difference between them.
template <class T>
void CheckStable(const std::string& text, T fallback = T{}) {
    const std::string once = SaveValueText::Write(SaveValueText::Read<T>(text, fallback));
    const std::string twice = SaveValueText::Write(SaveValueText::Read<T>(once, fallback));
    if (once != twice) {
        std::abort();
    }
}

using Check = void (*)(const std::string&);

// The position in this table is what an input's first byte selects, so inserting or reordering
// entries changes which check an existing input runs. The shared_ptr entry passes a real Tier as
// fallback, since T{} would be a null pointer.
const Check kChecks[] = {
    [](const std::string& t) { CheckStable<bool>(t); },
    [](const std::string& t) { CheckStable<std::int32_t>(t); },
    [](const std::string& t) { CheckStable<std::uint8_t>(t); },
    [](const std::string& t) { CheckStable<std::int64_t>(t); },
    [](const std::string& t) { CheckStable<std::uint64_t>(t); },
    [](const std::string& t) { CheckStable<CowState>(t); },
    [](const std::string& t) { CheckStable<float>(t); },
    [](const std::string& t) { CheckStable<double>(t); },
    [](const std::string& t) { CheckStable<std::string>(t); },
    [](const std::string& t) { CheckStable<Bytes>(t); },
    [](const std::string& t) { CheckStable<std::vector<int>>(t); },
    [](const std::string& t) { CheckStable<std::vector<float>>(t); },
    [](const std::string& t) { CheckStable<std::map<std::string, int>>(t); },
    [](const std::string& t) { CheckStable<std::map<std::string, std::vector<std::string>>>(t); },
    [](const std::string& t) { CheckStable<Tier>(t); },
    [](const std::string& t) { CheckStable<std::vector<Tier>>(t); },
    [](const std::string& t) { CheckStable<std::shared_ptr<Tier>>(t, std::make_shared<Tier>()); },
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetLogToStderr(false);
    // Registered once for the process, before the first input, so every input meets the same set
    // of types.
    RecordSubtypes<Tier>::Register<BonusTier>("BonusTier");
    engine::RegisterAssetType<Tier>("Tier");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no selector byte, and size - 1 would wrap round to a huge length.
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder keeps any byte inside the table: with its 17 entries, byte 20 gives 3 and runs
    // the std::int64_t check.
    kChecks[data[0] % std::size(kChecks)](text);
    return 0;
}
