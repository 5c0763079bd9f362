#pragma once

// Where the enemy templates lie, by resource path.
struct ResourcesPath {
    static constexpr const char* SOLDIER_PATH = "Characters/SwordMan";
    static constexpr const char* BRUTE_PATH = "Characters/Brute";
    static constexpr const char* PEASANT_PATH = "Characters/Peasant";
    static constexpr const char* ARCH_MAGE_PATH = "Characters/Wizard";
};
