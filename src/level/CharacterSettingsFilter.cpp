#include "level/CharacterSettingsFilter.h"

std::vector<const CharacterSettings*> CharacterSettingsFilter::Filter(
    const std::vector<const CharacterSettings*>& objects,
    const ISpecification<CharacterSettings>& specification) const {
    std::vector<const CharacterSettings*> kept;
    for (const CharacterSettings* settings : objects) {
        if (settings && specification.IsClassified(*settings)) {
            kept.push_back(settings);
        }
    }
    return kept;
}
