#pragma once

// Registers the progression folder's components and data assets for content.
void RegisterProgressionTypes();
