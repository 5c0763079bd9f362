#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// One finger event or key release as a source fed it, kept by the input service.
struct FedInput {
    enum class Kind { Down, Move, Up, Cancel, Key };

    Kind kind = Kind::Down;       ///< What happened.
    int fingerId = 0;             ///< Finger events: which finger. [Limit: 0 .. kMaxTouches - 1]
    glm::vec2 position{0.f};      ///< Down, Move, Up: pixels of the `Screen`.
    KeyCode key = KeyCode::None;  ///< Key: the key released.
};

// Hears everything fed to an input service and when the fed events become a frame's touches: what a
// recording of a run needs to play the same frames again.
class InputFeedListener {
public:
    virtual ~InputFeedListener() = default;
    virtual void InputFed(const FedInput& input) = 0;  // as it is fed, if the service keeps it
    virtual void FrameInputTaken() = 0;  // everything fed so far is in the frame being built now
};

// The world's touches and key releases, one consistent picture per frame. Sources (the window's event
// pump, a scripted input file, a test) feed raw finger and key events at any time; at the start of
// each frame those events become this frame's touch records, which stay the same until the next frame.
// Game code reads them through `Input` or `World::Service<InputService>()`.
//
// A finger gets one phase per frame. An event that would give a finger a second phase in the same
// frame (a lift right after going down, a new press after a lift) waits for the next frame, so a
// quick tap is still seen as Began, then Ended.
class InputService final : public FrameSystem {
public:
    static constexpr int kMaxTouches = 10;  // finger ids are 0 .. kMaxTouches - 1
    static constexpr int kFeedOrder =
        -100;  // FrameBegin order for sources that feed before the frame is built

    explicit InputService(World& world);
    ~InputService() override;

    // ---- Feeding -------------------------------------------------------------------
    // Positions are pixels of the `Screen`, origin bottom left, y up. Events for a finger id out of range, a
    // press of a finger that is down, or a move or lift of one that is not, are dropped.
    void FingerDown(int fingerId, glm::vec2 position);
    void FingerMove(int fingerId, glm::vec2 position);
    void FingerUp(int fingerId, glm::vec2 position);
    void FingerCancel(int fingerId);
    void KeyUp(KeyCode key);
    void SetFeedListener(InputFeedListener* listener) { _listener = listener; }  // null: none

    // A device names its fingers with ids of its own; these hand out the game's finger ids for them,
    // the lowest free one first, as a phone does. -1 when every id is taken or the device finger is unknown.
    int ClaimFinger(std::int64_t deviceFinger);
    int FindFinger(std::int64_t deviceFinger) const;
    void ReleaseFinger(std::int64_t deviceFinger);

    // ---- Reading (this frame) ------------------------------------------------------
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const;                 // ordered by finger id; throws std::out_of_range
    const Touch* FindTouch(int fingerId) const;             // null when that finger is not on the screen
    bool GetKeyUp(KeyCode key) const;                       // the key was released since the last frame
    glm::vec2 PointerPosition() const { return _pointer; }  // where the last finger event happened

    void Step(FramePhase phase) override;

private:
    using RawKind = FedInput::Kind;  // never Key: keys are pending bits
    struct RawEvent {
        RawKind kind;
        int fingerId;
        glm::vec2 position;
    };

    void Queue(RawKind kind, int fingerId, glm::vec2 position);
    void BeginFrame();
    bool Apply(const RawEvent& event);  // false: the finger already changed phase this frame
    Touch* Find(int fingerId);

    World& _world;
    std::vector<Touch> _touches;  // sorted by finger id
    std::vector<RawEvent> _queue;
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> _keysUp;
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> _pendingKeysUp;
    std::map<std::int64_t, int> _deviceFingers;
    glm::vec2 _pointer{0.f};
    InputFeedListener* _listener = nullptr;
};

}  // namespace engine
