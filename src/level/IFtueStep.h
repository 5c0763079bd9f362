#pragma once

// A tutorial step as the fight area sees it: something the vampire's arrival completes.
class IFtueStep {
public:
    virtual ~IFtueStep() = default;
    virtual void CompleteFTUE() = 0;
};
