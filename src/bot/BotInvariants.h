#pragma once

#include <string>

class BotWorld;
namespace Ostravine::Lite::Utils {
class SaveSystemJson;
}

// The rules a bot run checks while it plays. Each check answers "" when the rule holds, else what
// broke, in a line a person can read.
class BotInvariants {
public:
    BotInvariants();

    // Money is the blood there is: on the back, on the orb's pile and flying from the pile to the back
    // (blood that leaves the back to pay is paid as it leaves).
    static std::string MoneyIsBlood(const BotWorld& world);
    // Every item lies in one stack at most.
    static std::string OneStackPerItem(const BotWorld& world);
    // No warning or error line was written since the last call (or since this object was made).
    std::string NoComplaints();
    // Every key of `store` reads back from its file with the same text. Waits for the store's writer;
    // asked before a change the store holds back was written (the end of a run writes them all), that
    // change counts as not saved.
    static std::string SavesReload(Ostravine::Lite::Utils::SaveSystemJson& store);

private:
    long long _complaints = 0;  // warning and error lines seen so far
};
