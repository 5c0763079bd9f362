#pragma once

// Registers the tutorial folder's components for content.
void RegisterTutorialTypes();
