#pragma once

#include <vector>

#include "characters/CharacterSettings.h"
#include "level/IFilter.h"

// The settings of every kind and level, narrowed down to the ones a spawned enemy needs.
class CharacterSettingsFilter : public IFilter<CharacterSettings> {
public:
    std::vector<const CharacterSettings*> Filter(
        const std::vector<const CharacterSettings*>& objects,
        const ISpecification<CharacterSettings>& rule) const override;
};
