#pragma once

// Registers every component and data asset type of the items folder with the content loader.
void RegisterItemsTypes();
