#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

// Marks a node of the shop screen as a skill entry; it has no behaviour of its own.
class SkillItem : public engine::Component {
public:
    static void Describe(engine::TypeInfo<SkillItem>&) {}
};
