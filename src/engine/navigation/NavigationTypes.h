#pragma once

namespace engine {

// Registers the navigation room's component types for content (see TypeRegistry on why by hand).
void RegisterNavigationTypes();

}  // namespace engine
