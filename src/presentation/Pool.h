#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/content/TemplateRef.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

// Ready-made inactive copies of a template, handed out and taken back so that nothing is created or
// destroyed while the game plays. Idle elements wait under the default parent, oldest-returned first.
// The pool owns only its idle elements: one handed out belongs to its user until `ReturnElement`.
// Once its queue has grown to the most elements ever idle at once, handing out and taking back
// allocates nothing.
class Pool {
public:
    // Makes `initialSize` copies of `prefab` under `defaultParent`, each named like the template and
    // inactive. A template that cannot be instantiated is logged and gives no copies.
    Pool(bool dynamicSize, engine::TemplateRef prefab, int initialSize, engine::Node& defaultParent);

    // An active element under `newParent` (null: the default parent), or null when the pool is empty
    // and not dynamic. T is engine::Node for the element itself, or a component type found on it.
    template <class T = engine::Node>
    T* GetElement(engine::Node* newParent = nullptr, bool worldPositionStays = true);
    // Takes an element back: under the default parent, its world position kept, inactive. An element
    // that is already idle in this pool is not queued a second time.
    void ReturnElement(engine::Node& element);
    void Clear();  // destroys the idle elements; those handed out are not touched

    std::size_t IdleCount() const { return m_elements.size() - m_head; }
    engine::Node* DefaultParent() const { return m_defaultParent.Get(); }

private:
    engine::Node* TakeElement(bool worldPositionStays);
    engine::Node* MakeCopy(bool worldPositionStays);
    void Enqueue(engine::Node& element);

    // The idle elements are m_elements[m_head..]; the taken ones before them are dropped when the room
    // is needed, so the vector keeps its capacity instead of growing at the back for ever.
    std::vector<engine::Ref<engine::Node>> m_elements;
    std::size_t m_head = 0;
    engine::TemplateRef m_prefab;
    bool m_dynamicSize;
    engine::Ref<engine::Node> m_defaultParent;
};

template <class T>
T* Pool::GetElement(engine::Node* newParent, bool worldPositionStays) {
    engine::Node* element = TakeElement(worldPositionStays);
    if (!element) {
        return nullptr;
    }
    element->SetParent(newParent ? newParent : m_defaultParent.Get(), worldPositionStays);
    element->SetActive(true);
    if constexpr (std::is_same_v<T, engine::Node>) {
        return element;
    } else {
        return element->GetComponent<T>();
    }
}
