#pragma once

#include <string>

// Where the level loader reports the starts and completions of levels. The level travels as text.
class ILevelAnalytics {
public:
    virtual ~ILevelAnalytics() = default;
    virtual void OnGameStarted(const std::string& levelNumber) = 0;
    virtual void OnGameCompleted(float score, const std::string& levelNumber) = 0;
};
