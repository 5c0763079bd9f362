/*
 * Turns the tracks of playing states into local transforms and material colours on a node tree.
 * Bind gives each distinct node property one channel and records, per layer and state, which
 * channel every track feeds. Apply then samples a layer's current and next states into those
 * channels, blends them, lays the result over the layers below, and writes to the nodes once at
 * the end. Bind has to come first and with the same controller, since Apply looks up the recorded
 * indices by layer, state and track position.
 */
#include "engine/animation/AnimatorPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Target holds its strings by reference, so transform tracks, which have no property name, share
// this one.
const std::string kNoProperty;

// Channels keep every kind of value in a vec4, a rotation as x, y, z, w. The quaternion
// constructor takes w first, so this and ToQuat must stay exact mirrors.
glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

glm::quat ToQuat(const glm::vec4& v) {
    return {v.w, v.x, v.y, v.z};
}

// Most blends sit at an end (no fade under way, a layer at full weight, a track of one key), where
// the spherical interpolation would only cost time.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    if (t <= 0.f) {
        return a;
    }
    return t >= 1.f ? b : glm::slerp(a, b, t);
}

// Seconds into the clip at a normalised time: a looping state wraps, a one-shot holds its ends.
float ClipTime(const AnimatorState& state, float normalizedTime) {
    // A state without length has no cycle to scale, so it stays at its first moment.
    if (state.length <= 0.f) {
        return 0.f;
    }
    // With length 0.6, a normalised 2.25 gives 0.15 s when looping and 0.6 s when not. Subtracting
    // the floor also wraps backward play: -0.25 becomes 0.75.
    const float cycles =
        state.loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.f, 1.f);
    return cycles * state.length;
}

// The pair of keys around `time` and how far between them it lies.
template <class Key>
std::size_t Segment(const std::vector<Key>& keys, float time, float& between) {
    // The result is the index of the earlier key, and `keys` must not be empty. With keys at 0,
    // 0.5 and 1, time 0.75 gives index 1 and `between` 0.5.
    between = 0.f;
    if (time <= keys.front().time) {
        return 0;
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        // The strict comparison makes the later of two keys at one time win once that time is
        // reached, unless they are the first keys, so a doubled key acts as a step.
        if (time < keys[i + 1].time) {
            const float span = keys[i + 1].time - keys[i].time;
            between = span > 0.f ? (time - keys[i].time) / span : 0.f;
            return i;
        }
    }
    // At or past the last key `between` is still 0, which holds that key's value.
    return keys.size() - 1;
}

glm::vec4 SampleTrack(const TransformTrack& track, float time) {
    float t = 0.f;
    const std::size_t i = Segment(track.keys, time, t);
    // Segment may return the last key; the clamp then pairs it with itself instead of reading past
    // the end.
    const std::size_t j = std::min(i + 1, track.keys.size() - 1);
    // Rotations blend the quaternions that Validate made from the Euler values; on a controller
    // that was not validated they would still be the identity.
    if (track.property == TransformProperty::Rotation) {
        return FromQuat(Slerp(track.keys[i].rotation, track.keys[j].rotation, t));
    }
    return glm::vec4(glm::mix(track.keys[i].value, track.keys[j].value, t), 0.f);
}

glm::vec4 SampleTrack(const ColorTrack& track, float time) {
    float t = 0.f;
    const std::size_t i = Segment(track.keys, time, t);
    const std::size_t j = std::min(i + 1, track.keys.size() - 1);
    const Color& a = track.keys[i].value;
    const Color& b = track.keys[j].value;
    return glm::mix(glm::vec4(a.r, a.g, a.b, a.a), glm::vec4(b.r, b.g, b.b, b.a), t);
}

}  // namespace

// ---- Binding ----------------------------------------------------------------------------

void AnimatorPose::Bind(Node& root, const AnimatorController& controller, std::string_view owner) {
    // Starting from empty lists makes a second Bind safe to index: old channel numbers would not
    // fit the new tracks. Rest values are taken afresh from the nodes as they stand now.
    Unbind();
    _trackChannels.resize(controller.layers.size());
    for (std::size_t l = 0; l < controller.layers.size(); ++l) {
        const auto& states = controller.layers[l].states;
        _trackChannels[l].resize(states.size());
        for (std::size_t s = 0; s < states.size(); ++s) {
            std::vector<int>& channels = _trackChannels[l][s];
            for (const TransformTrack& track : states[s].tracks) {
                // The cast relies on Kind beginning with Position, Rotation, Scale in the order of
                // TransformProperty.
                const Target target{track.path, static_cast<Kind>(track.property), kNoProperty, 0};
                channels.push_back(ChannelFor(root, target, owner));
            }
            // Colour tracks must follow the transform tracks, as Sample tells the two apart by
            // position alone.
            for (const ColorTrack& track : states[s].colorTracks) {
                const Target target{track.path, Kind::Color, track.property, track.material};
                channels.push_back(ChannelFor(root, target, owner));
            }
        }
    }
    _bound = true;
}

void AnimatorPose::Unbind() {
    // The track lists hold indices into `_channels`, so both go together. Nodes keep the values
    // last written; nothing is put back to rest.
    _channels.clear();
    _trackChannels.clear();
    _layerChannels.clear();
    _bound = false;
}

int AnimatorPose::ChannelFor(Node& root, const Target& target, std::string_view owner) {
    // Reusing a channel is what lets states fade into each other and layers stack: two states that
    // move "Body" must meet in the same value.
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        const Channel& channel = _channels[i];
        if (channel.kind == target.kind && channel.path == target.path &&
            channel.property == target.property && channel.material == target.material) {
            return static_cast<int>(i);
        }
    }
    Node* node = target.path.empty() ? &root : root.Find(target.path);
    // Warns once per path: position and rotation tracks on the same missing node give one message,
    // because the first leaves a channel with that path behind. The channel is added even without
    // a node, so track positions and channel indices stay in step.
    if (!node && std::none_of(_channels.begin(), _channels.end(),
                              [&target](const Channel& c) { return c.path == target.path; })) {
        LogWarning("Animator on '" + std::string(owner) + "': no node at track path '" + target.path +
                   "'; its tracks animate nothing");
    }
    Channel channel;
    channel.path = target.path;
    channel.property = target.property;
    channel.material = target.material;
    channel.kind = target.kind;
    channel.node = node;
    // RestValue reads the kind, property and material set above, and for a colour also stores the
    // renderer it finds in the channel.
    channel.rest = node ? RestValue(channel, *node) : glm::vec4(0.f);
    channel.value = channel.rest;
    _channels.push_back(std::move(channel));
    return static_cast<int>(_channels.size() - 1);
}

glm::vec4 AnimatorPose::RestValue(Channel& channel, Node& node) {
    switch (channel.kind) {
        case Kind::Position:
            return glm::vec4(node.LocalPosition(), 0.f);
        case Kind::Rotation:
            return FromQuat(node.LocalRotation());
        case Kind::Scale:
            return glm::vec4(node.LocalScale(), 0.f);
        case Kind::Color:
            break;
    }
    channel.renderer = node.GetComponent<MeshRenderer>();
    const Material* material =
        channel.renderer ? channel.renderer->FindMaterial(static_cast<std::size_t>(channel.material))
                         : nullptr;
    // Without a renderer or material to read, the rest colour is a default Color.
    const Color color = material ? material->GetColor(channel.property) : Color();
    return {color.r, color.g, color.b, color.a};
}

// ---- Composing --------------------------------------------------------------------------

void AnimatorPose::Apply(const AnimatorController& controller, std::span<const LayerPose> layers) {
    for (Channel& channel : _channels) {
        // `value` survives from the last update, but with the flag cleared the first layer to
        // reach a channel blends over its rest value, not over the previous result.
        channel.touched = false;
    }
    // Each layer in order: sample its current and next state, blend the two by the fade, then lay the
    // result over the layers below by the layer's weight.
    for (std::size_t l = 0; l < layers.size() && l < controller.layers.size(); ++l) {
        const LayerPose& layer = layers[l];
        // A layer at weight 0 must be skipped, not blended: blending would mark its channels as
        // touched and write rest values over what game code set.
        if (layer.current < 0 || layer.weight <= 0.f) {
            continue;
        }
        _layerChannels.clear();
        const int layerIndex = static_cast<int>(l);
        Sample(controller, layerIndex, layer.current, layer.currentTime, 0);
        if (layer.next >= 0) {
            Sample(controller, layerIndex, layer.next, layer.nextTime, 1);
        }
        // Without a next state the fade is forced to 0, as a leftover fade would pull the pose
        // towards the rest values.
        BlendLayer(layer.next >= 0 ? layer.fade : 0.f, layer.weight);
    }
    Write();
}

void AnimatorPose::Sample(const AnimatorController& controller, int layer, int state, float time, int side) {
    const AnimatorState& data =
        controller.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    const std::vector<int>& channels =
        _trackChannels[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)];
    const float clipTime = ClipTime(data, time);
    const std::size_t transforms = data.tracks.size();
    for (std::size_t k = 0; k < channels.size(); ++k) {
        Channel& channel = _channels[static_cast<std::size_t>(channels[k])];
        if (!channel.node) {
            continue;
        }
        // Lists a channel once even if both states, or two tracks of one state, drive it. A second
        // pass in BlendLayer would find the samples already used up and blend the rest value over
        // the result.
        if (!channel.has[0] && !channel.has[1]) {
            _layerChannels.push_back(channels[k]);
        }
        // With two transform tracks, channel entry 2 belongs to colour track 0. If two tracks of a
        // state share a channel, the later one wins.
        channel.sample[side] = k < transforms ? SampleTrack(data.tracks[k], clipTime)
                                              : SampleTrack(data.colorTracks[k - transforms], clipTime);
        channel.has[side] = true;
    }
}

void AnimatorPose::BlendLayer(float fade, float weight) {
    for (const int index : _layerChannels) {
        Channel& channel = _channels[static_cast<std::size_t>(index)];
        // A property that just one of the two states animates fades to or from its rest value.
        const glm::vec4 from = channel.has[0] ? channel.sample[0] : channel.rest;
        const glm::vec4 to = channel.has[1] ? channel.sample[1] : channel.rest;
        const glm::vec4 below = channel.touched ? channel.value : channel.rest;
        if (channel.kind == Kind::Rotation) {
            const glm::quat mixed = Slerp(ToQuat(from), ToQuat(to), fade);
            channel.value = FromQuat(Slerp(ToQuat(below), mixed, weight));
        } else {
            // From 1 to 3 at fade 0.5 gives 2; at weight 0.5 over a 0 below, the channel ends at
            // 1, which the next layer then sees as its `below`.
            channel.value = glm::mix(below, glm::mix(from, to, fade), weight);
        }
        channel.touched = true;
        // Cleared for the next layer, whose Sample uses these flags to spot a channel's first use.
        channel.has[0] = channel.has[1] = false;
    }
}

void AnimatorPose::Write() {
    for (Channel& channel : _channels) {
        // Channels no playing state reached are left alone, so game code may drive those
        // properties meanwhile.
        Node* node = channel.touched ? channel.node.Get() : nullptr;
        if (!node) {
            continue;
        }
        switch (channel.kind) {
            case Kind::Position:
                node->SetLocalPosition(glm::vec3(channel.value));
                break;
            case Kind::Rotation:
                node->SetLocalRotation(ToQuat(channel.value));
                break;
            case Kind::Scale:
                node->SetLocalScale(glm::vec3(channel.value));
                break;
            case Kind::Color:
                WriteColor(channel, *node);
                break;
        }
    }
}

// A renderer added after the animator bound its tracks is picked up on the next write.
void AnimatorPose::WriteColor(Channel& channel, Node& node) {
    if (!channel.renderer) {
        channel.renderer = node.GetComponent<MeshRenderer>();
    }
    // While there is no renderer the colour goes nowhere, yet the channel keeps it and GetColor
    // still reports it.
    if (MeshRenderer* renderer = channel.renderer.Get()) {
        const glm::vec4& v = channel.value;
        renderer->GetMaterial(static_cast<std::size_t>(channel.material))
            .SetColor(channel.property, Color(v.r, v.g, v.b, v.a));
    }
}

// Gives the last composed colour, or the rest colour before any update has animated it. True means
// that a track drives this property, even if its node was not found; on false `out` is left as it
// was.
bool AnimatorPose::GetColor(std::string_view path, std::string_view property, int material,
                            Color& out) const {
    for (const Channel& channel : _channels) {
        if (channel.kind == Kind::Color && channel.path == path && channel.property == property &&
            channel.material == material) {
            out = Color(channel.value.r, channel.value.g, channel.value.b, channel.value.a);
            return true;
        }
    }
    return false;
}

}  // namespace engine
