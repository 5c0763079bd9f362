#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// One entry of the debug panel: a read-only value (shown as text) or an action (shown as a button).
struct DebugOption {
    std::string category;                // the group it is listed under
    int sort = 0;                        // lower sort numbers come first, in their category and overall
    std::string name;                    // its label
    std::function<std::string()> value;  // read-only values: the text shown, asked for every frame
    std::function<void()> action;        // actions: what the button does

    bool IsAction() const { return static_cast<bool>(action); }
};

// An object that hands the panel its options (the game's debug options are one).
class IDebugOptionsContainer {
public:
    virtual ~IDebugOptionsContainer() = default;
    virtual void ListOptions(std::vector<DebugOption>& out) const = 0;
};

// The options as the panel lists them: categories in the order of their lowest sort number, options
// inside a category by sort number, ties in the order they were listed.
struct DebugCategory {
    std::string name;
    std::vector<DebugOption> options;
};

// The panel's registry of option containers, for the whole run. Containers are not owned; one must be
// removed before it is freed.
class DebugOptionRegistry {
public:
    static DebugOptionRegistry& Instance();

    void AddOptionContainer(const IDebugOptionsContainer& container);  // a second add changes nothing
    void RemoveOptionContainer(const IDebugOptionsContainer& container);
    std::vector<DebugCategory> Categories() const;
    std::size_t ContainerCount() const { return _containers.size(); }

private:
    std::vector<const IDebugOptionsContainer*> _containers;
};

}  // namespace engine
