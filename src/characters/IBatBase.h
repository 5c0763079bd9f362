#pragma once

class Bat;

// What a bat asks of the camp that hands it cows: to be struck off the list of living bats when it
// dies, so that no cow is handed to a dead bat.
class IBatBase {
public:
    virtual ~IBatBase() = default;
    virtual void RemoveBats(Bat& bat) = 0;
};
