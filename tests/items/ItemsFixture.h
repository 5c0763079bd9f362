#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/testing/TestWorld.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"

namespace items_test {

// A world with helpers to make item objects and stacks; the console is muted and the log captured.
class ItemsTest : public ::testing::Test {
protected:
    ItemsTest() { engine::SetLogToStderr(false); }
    ~ItemsTest() override { engine::SetLogToStderr(true); }

    Transportable& MakeItem(const std::string& name, bool sellable = true, glm::vec3 position = {}) {
        engine::Node& node = world.CreateNode(name);
        node.SetPosition(position);
        auto& item = node.AddComponent<Transportable>();
        item.SetSellable(sellable);
        return item;
    }
    TransportableStorage& MakeStorage(const std::string& name, int capacity, glm::vec3 position = {}) {
        engine::Node& node = world.CreateNode(name);
        node.SetPosition(position);
        auto& storage = node.AddComponent<TransportableStorage>();
        storage.SetMaxCapacity(capacity);
        return storage;
    }
    // `count` new items pushed onto `storage`, named prefix0, prefix1 ...
    void Fill(TransportableStorage& storage, int count, const std::string& prefix = "item",
              bool sellable = true) {
        for (int i = 0; i < count; ++i) {
            storage.Add(&MakeItem(prefix + std::to_string(i), sellable));
        }
    }

    engine::testing::TestWorld world{engine::WorldConfig{}, 0.02f};
    engine::LogCapture log;
};

}  // namespace items_test
