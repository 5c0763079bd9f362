#pragma once

namespace engine {
class Node;
}

// The tutorial's opening step as the bat base sees it: where a player who has not won the tutorial
// fight yet starts and comes back after dying.
class ITutorialSpawn {
public:
    virtual ~ITutorialSpawn() = default;
    virtual engine::Node* SpawnPosition() const = 0;  // null while it has none
};
