#pragma once

// Registers the characters' component types under their names for content: AnimatorHelper, HealthBar,
// HealthSystem. Safe to call more than once.
void RegisterCharactersTypes();
