#pragma once

// Registers the level folder's components for content.
void RegisterLevelTypes();
