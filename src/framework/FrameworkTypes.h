#pragma once

// Registers every component and data asset type of the framework for content, before content loads.
void RegisterFrameworkTypes();
