/*
 * Collects raw finger and key events between frames and turns them into touch records when the
 * world steps FrameBegin. Feeding calls append to a queue and tell the listener; BeginFrame ages
 * the old touches, swaps in the key releases and runs the queue through Apply. An event that Apply
 * turns down stays queued for the next frame, together with that finger's later events. The touch
 * list is kept sorted by finger id, and the device finger map is separate state that no frame step
 * changes.
 */
#include "engine/input/InputService.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

bool IsFingerId(int fingerId) {
    return fingerId >= 0 && fingerId < InputService::kMaxTouches;
}

// A phase that already tells this frame's story of the finger: anything after it waits a frame.
bool IsFinalPhase(TouchPhase phase) {
    return phase == TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

InputService::InputService(World& world) : _world(world) {
    _world.AddSystem(*this, FramePhase::FrameBegin);
}

InputService::~InputService() {
    _world.RemoveSystem(*this);
}

// ---- Feeding -----------------------------------------------------------------------

void InputService::FingerDown(int fingerId, glm::vec2 position) {
    Queue(RawKind::Down, fingerId, position);
}

void InputService::FingerMove(int fingerId, glm::vec2 position) {
    Queue(RawKind::Move, fingerId, position);
}

void InputService::FingerUp(int fingerId, glm::vec2 position) {
    Queue(RawKind::Up, fingerId, position);
}

void InputService::FingerCancel(int fingerId) {
    Queue(RawKind::Cancel, fingerId, glm::vec2(0.f));
}

void InputService::KeyUp(KeyCode key) {
    if (!IsKey(key)) {
        return;
    }
    // Releases of the same key between two frames fold into one bit, while the listener hears each
    // of them.
    _pendingKeysUp.set(static_cast<std::size_t>(key));
    if (_listener) {
        _listener->InputFed({FedInput::Kind::Key, 0, glm::vec2(0.f), key});
    }
}

void InputService::Queue(RawKind kind, int fingerId, glm::vec2 position) {
    // This check is what lets BeginFrame and listeners index by finger id without testing it
    // again.
    if (!IsFingerId(fingerId)) {
        return;
    }
    _queue.push_back({kind, fingerId, position});
    if (_listener) {
        _listener->InputFed({kind, fingerId, position, KeyCode::None});
    }
}

// ---- Device fingers ----------------------------------------------------------------

int InputService::ClaimFinger(std::int64_t deviceFinger) {
    // Claiming a device finger twice gives the same id, so a caller may claim on each event.
    if (const int known = FindFinger(deviceFinger); known >= 0) {
        return known;
    }
    // With ids 0 and 2 taken, a new device finger gets 1.
    for (int id = 0; id < kMaxTouches; ++id) {
        const bool taken = std::any_of(_deviceFingers.begin(), _deviceFingers.end(),
                                       [id](const auto& entry) { return entry.second == id; });
        if (!taken) {
            _deviceFingers.emplace(deviceFinger, id);
            return id;
        }
    }
    return -1;
}

int InputService::FindFinger(std::int64_t deviceFinger) const {
    const auto found = _deviceFingers.find(deviceFinger);
    return found == _deviceFingers.end() ? -1 : found->second;
}

void InputService::ReleaseFinger(std::int64_t deviceFinger) {
    // Frees the id and nothing more: no lift is queued, so a touch that is still down stays down
    // until an Up or Cancel is fed. An unknown device finger is ignored.
    _deviceFingers.erase(deviceFinger);
}

// ---- Reading -----------------------------------------------------------------------

const Touch& InputService::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) {
        throw std::out_of_range("GetTouch(" + std::to_string(index) + "): there are " +
                                std::to_string(TouchCount()) + " touches this frame");
    }
    return _touches[static_cast<std::size_t>(index)];
}

// The pointer leads into the touch list, which the next BeginFrame may shift or reallocate, so it
// must not be kept across frames.
const Touch* InputService::FindTouch(int fingerId) const {
    const auto found = std::find_if(_touches.begin(), _touches.end(),
                                    [fingerId](const Touch& touch) { return touch.fingerId == fingerId; });
    return found == _touches.end() ? nullptr : &*found;
}

bool InputService::GetKeyUp(KeyCode key) const {
    return IsKey(key) && _keysUp.test(static_cast<std::size_t>(key));
}

// ---- Frame -------------------------------------------------------------------------

void InputService::Step(FramePhase phase) {
    if (phase == FramePhase::FrameBegin) {
        BeginFrame();
    }
}

void InputService::BeginFrame() {
    // The listener is told before any event is applied, so events that end up waiting still count
    // as taken in this frame. A replay feeds them in the same frame and they wait again in the
    // same way.
    if (_listener) {
        _listener->FrameInputTaken();
    }
    // Last frame's lifted fingers leave; those still down stand still until an event says otherwise.
    std::erase_if(_touches, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : _touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = glm::vec2(0.f);
    }
    // Moving the pending bits over and clearing them makes a release readable for one frame.
    _keysUp = _pendingKeysUp;
    _pendingKeysUp.reset();

    // Events in arrival order; once one finger's event waits, its later events wait behind it.
    std::vector<RawEvent> waiting;
    // For a finger not yet down, a queued down, up, down takes three frames: Began now with the
    // rest held, Ended in the next, and Began again in the one after.
    std::bitset<kMaxTouches> held;
    for (const RawEvent& event : _queue) {
        // A held finger's event skips Apply, since a later event might be accepted there and
        // overtake the one that waits.
        if (held.test(static_cast<std::size_t>(event.fingerId)) || !Apply(event)) {
            held.set(static_cast<std::size_t>(event.fingerId));
            waiting.push_back(event);
        }
    }
    // Waiting events keep their order and stand ahead of whatever is fed before the next frame.
    _queue = std::move(waiting);
}

bool InputService::Apply(const RawEvent& event) {
    Touch* touch = Find(event.fingerId);
    // Tested before the kind of event, so a new press of a finger that ended this frame waits
    // instead of being swallowed as a press of one already down.
    if (touch && IsFinalPhase(touch->phase)) {
        return false;
    }
    if (event.kind == RawKind::Down) {
        if (!touch) {
            // Inserting before the first higher id keeps the list sorted: 2 goes between 0 and 3.
            const auto at = std::find_if(_touches.begin(), _touches.end(),
                                         [&event](const Touch& t) { return t.fingerId > event.fingerId; });
            _touches.insert(at, Touch{event.fingerId, TouchPhase::Began, event.position, glm::vec2(0.f)});
            _pointer = event.position;
        }
        return true;
    }
    if (!touch) {
        return true;  // a move or lift of a finger that is not down: nothing to tell
    }
    // A cancel carries no real position, so the touch's position and delta and the pointer stay as
    // they were.
    if (event.kind == RawKind::Cancel) {
        touch->phase = TouchPhase::Canceled;
        return true;
    }
    // Several moves in a frame add up: from x = 10 to 14 and then 11 gives 4 - 3 = 1. This has to
    // come before the position is overwritten below.
    touch->deltaPosition += event.position - touch->position;
    if (event.kind == RawKind::Up) {
        touch->phase = TouchPhase::Ended;
    } else if (event.position != touch->position) {
        touch->phase = TouchPhase::Moved;
    }
    touch->position = event.position;
    _pointer = event.position;
    return true;
}

Touch* InputService::Find(int fingerId) {
    const auto found = std::find_if(_touches.begin(), _touches.end(),
                                    [fingerId](const Touch& touch) { return touch.fingerId == fingerId; });
    return found == _touches.end() ? nullptr : &*found;
}

}  // namespace engine
