/*
 * Keeps idle nodes in a first-in, first-out queue built on a vector and a head index. TakeElement
 * advances the head and makes a new copy when a dynamic pool runs dry; ReturnElement appends at
 * the back. Slots before the head are spent and already reset, so code that walks the queue must
 * start at `m_head`.
 */
#include "presentation/Pool.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

Pool::Pool(bool dynamicSize, engine::TemplateRef prefab, int initialSize, engine::Node& defaultParent)
    : m_prefab(std::move(prefab)), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent) {
    for (int i = 0; i < initialSize; ++i) {
        engine::Node* copy = MakeCopy(false);
        // The first failure ends the loop, so a broken template is logged once and not once per
        // copy.
        if (!copy) {
            break;
        }
        copy->SetActive(false);
        Enqueue(*copy);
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
    while (m_head < m_elements.size()) {
        engine::Node* head = m_elements[m_head].Get();
        m_elements[m_head++].Reset();
        // Taking the last idle element rewinds the queue at no cost, and clear() keeps the
        // capacity.
        if (m_head == m_elements.size()) {
            m_elements.clear();
            m_head = 0;
        }
        // A node queued for destruction still resolves through its reference but must not be lent
        // out again.
        if (head && !head->IsDestroyQueued()) {
            return head;
        }
    }
    return m_dynamicSize ? MakeCopy(worldPositionStays) : nullptr;
}

void Pool::Enqueue(engine::Node& element) {
    // Spent slots are dropped only when the vector is full. With capacity 4 and head 3, the one
    // idle element moves to slot 0 and the new one goes into slot 1, with no allocation.
    if (m_elements.size() == m_elements.capacity() && m_head > 0) {
        m_elements.erase(m_elements.begin(), m_elements.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
    m_elements.emplace_back(element);
}

void Pool::ReturnElement(engine::Node& element) {
    // The search covers the idle part alone and takes time in proportion to it. A second entry for
    // the same node would let two users hold it at once.
    const bool idle = std::any_of(m_elements.begin() + static_cast<std::ptrdiff_t>(m_head), m_elements.end(),
                                  [&](const engine::Ref<engine::Node>& e) { return e.Get() == &element; });
    if (!idle) {
        element.SetParent(m_defaultParent.Get(), true);
        Enqueue(element);
    }
    // Outside the branch, so an idle element that someone switched on is switched off again too.
    element.SetActive(false);
}

void Pool::Clear() {
    for (std::size_t i = m_head; i < m_elements.size(); ++i) {
        if (engine::Node* node = m_elements[i].Get()) {
            node->GetWorld().Destroy(*node);
        }
    }
    m_elements.clear();
    m_head = 0;
}
