#pragma once

// Registers the unlockables folder's components for content.
void RegisterUnlockablesTypes();
