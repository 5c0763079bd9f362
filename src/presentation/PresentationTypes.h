#pragma once

// Registers the presentation folder's components and data assets for content.
void RegisterPresentationTypes();
