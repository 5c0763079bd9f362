#pragma once

// Registers the core folder's components for content.
void RegisterCoreTypes();
