#pragma once

// Registers the characters' component types under their names for content: AnimatorHelper, Cow, HealthBar,
// HealthSystem; and the CowSettings data asset. Safe to call more than once.
void RegisterCharactersTypes();
