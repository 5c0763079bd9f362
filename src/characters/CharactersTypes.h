#pragma once

// Registers the characters' component types under their names for content: AnimatorHelper. Safe to call
// more than once.
void RegisterCharactersTypes();
