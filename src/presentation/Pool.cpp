#include "presentation/Pool.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

Pool::Pool(bool dynamicSize, engine::TemplateRef prefab, int initialSize, engine::Node& defaultParent)
    : m_prefab(std::move(prefab)), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent) {
    for (int i = 0; i < initialSize; ++i) {
        engine::Node* copy = MakeCopy(false);
        if (!copy) {
            break;
        }
        copy->SetActive(false);
        m_elements.emplace_back(copy);
    }
}

engine::Node* Pool::MakeCopy(bool worldPositionStays) {
    engine::Node* parent = m_defaultParent.Get();
    if (!parent) {
        return nullptr;  // the pool's scene is gone
    }
    auto copy = engine::Instantiate(m_prefab, parent->GetScene());
    if (!copy) {
        engine::LogError("Pool of " + m_prefab.Path() + ": " + copy.Error().ToString());
        return nullptr;
    }
    copy.Value()->SetParent(parent, worldPositionStays);
    return copy.Value();
}

engine::Node* Pool::TakeElement(bool worldPositionStays) {
    // Idle elements can only vanish with their scene; skip any such rather than hand out nothing.
    while (!m_elements.empty()) {
        engine::Node* head = m_elements.front().Get();
        m_elements.pop_front();
        if (head && !head->IsDestroyQueued()) {
            return head;
        }
    }
    return m_dynamicSize ? MakeCopy(worldPositionStays) : nullptr;
}

void Pool::ReturnElement(engine::Node& element) {
    const bool idle = std::any_of(m_elements.begin(), m_elements.end(),
                                  [&](const engine::Ref<engine::Node>& e) { return e.Get() == &element; });
    if (!idle) {
        element.SetParent(m_defaultParent.Get(), true);
        m_elements.emplace_back(element);
    }
    element.SetActive(false);
}

void Pool::Clear() {
    for (const engine::Ref<engine::Node>& element : m_elements) {
        if (engine::Node* node = element.Get()) {
            node->GetWorld().Destroy(*node);
        }
    }
    m_elements.clear();
}
