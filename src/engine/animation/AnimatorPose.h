#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Object.h"

namespace engine {

class MeshRenderer;
class Node;
struct AnimatorController;

// What one layer plays at the moment of composing: the current state, and the next one while fading.
struct LayerPose {
    int current = -1;         ///< State index on the layer; -1 for none.
    float currentTime = 0.f;  ///< Normalised.
    int next = -1;            ///< State index faded into; -1 when not fading.
    float nextTime = 0.f;     ///< Normalised.
    float fade = 0.f;         ///< Share of the next state. [Limit: 0..1]
    float weight = 1.f;       ///< The layer's weight over the layers below. [Limit: 0..1]
};

// The properties an animator's tracks drive, each bound once to its node, and the composing of the
// playing states' samples into them. Every track of the controller gets a channel: one per node and
// property, shared by all the states and layers that animate it.
class AnimatorPose {
public:
    // Resolves every track's path down from `root`. A path that names no node is a warning (naming
    // `owner`) and its tracks drive nothing.
    void Bind(Node& root, const AnimatorController& controller, std::string_view owner);
    void Unbind();
    bool IsBound() const { return _bound; }

    // Samples the playing states of every layer, blends them and writes what they animate.
    void Apply(const AnimatorController& controller, std::span<const LayerPose> layers);

    bool GetColor(std::string_view path, std::string_view property, int material, Color& out) const;

private:
    enum class Kind { Position, Rotation, Scale, Color };
    struct Channel {
        std::string path;
        std::string property;  // colour channels only
        int material = 0;      // colour channels only
        Kind kind = Kind::Position;
        Ref<Node> node;
        Ref<MeshRenderer> renderer;  // colour channels: where they are written, once there is one
        glm::vec4 rest{0.f};    // the node's own value when bound: what a state that leaves it blends with
        glm::vec4 value{0.f};   // the latest composed value
        glm::vec4 sample[2]{};  // the current and the next state's value on the layer being composed
        bool has[2]{};
        bool touched = false;  // some playing state animates it in this update
    };

    struct Target {
        const std::string& path;
        Kind kind;
        const std::string& property;
        int material;
    };
    int ChannelFor(Node& root, const Target& target, std::string_view owner);
    static glm::vec4 RestValue(Channel& channel, Node& node);
    static void WriteColor(Channel& channel, Node& node);
    void Sample(const AnimatorController& controller, int layer, int state, float time, int side);
    void BlendLayer(float fade, float weight);
    void Write();

    std::vector<Channel> _channels;
    std::vector<std::vector<std::vector<int>>> _trackChannels;  // [layer][state][track, then colour track]
    std::vector<int> _layerChannels;                            // channels the layer being composed samples
    bool _bound = false;
};

}  // namespace engine
