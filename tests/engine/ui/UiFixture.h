#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/testing/ScopedScreen.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {

// A 540 x 960 screen showing canvases designed at 1080 x 1920, so one canvas unit is half a pixel.
class UiFixture {
public:
    UiSystem& Ui() { return world.GetWorld().Service<UiSystem>(); }

    Node& AddCanvas(const std::string& name, int sortingOrder = 0) {
        Node& node = world.CreateNode(name);
        Canvas& canvas = node.AddComponent<Canvas>();
        canvas.sortingOrder = sortingOrder;
        node.AddComponent<RectTransform>();
        return node;
    }

    // A centred box `size` canvas units wide, its centre `offset` from the parent's centre.
    static Node& AddBox(Node& parent, const std::string& name, glm::vec2 offset, glm::vec2 size) {
        Node& node = parent.CreateChild(name);
        RectTransform& rect = node.AddComponent<RectTransform>();
        rect.anchoredPosition = offset;
        rect.sizeDelta = size;
        node.AddComponent<Image>();
        return node;
    }

    static Node& AddStretched(Node& parent, const std::string& name) {
        Node& node = parent.CreateChild(name);
        RectTransform& rect = node.AddComponent<RectTransform>();
        rect.anchorMin = {0.f, 0.f};
        rect.anchorMax = {1.f, 1.f};
        rect.sizeDelta = {0.f, 0.f};
        node.AddComponent<Image>();
        return node;
    }

    static glm::vec2 Screen(glm::vec2 canvasPoint) { return canvasPoint * 0.5f; }

    ScopedScreen screen{{540, 960}};
    TestWorld world;
};

}  // namespace engine::testing
