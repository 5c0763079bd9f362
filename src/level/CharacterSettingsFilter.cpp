/*
 * Copies, in input order, the pointers whose settings meet the rule; null entries are dropped, so
 * callers can dereference every result.
 */
#include "level/CharacterSettingsFilter.h"

std::vector<const CharacterSettings*> CharacterSettingsFilter::Filter(
    const std::vector<const CharacterSettings*>& objects,
    const ISpecification<CharacterSettings>& rule) const {
    std::vector<const CharacterSettings*> kept;
    for (const CharacterSettings* settings : objects) {
        if (settings && rule.IsClassified(*settings)) {
            kept.push_back(settings);
        }
    }
    return kept;
}
