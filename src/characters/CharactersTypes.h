#pragma once

// Registers the characters' component and data asset types under their names for content. Safe to call
// more than once.
void RegisterCharactersTypes();
