#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The keyboard keys the game and its development shortcuts may ask about.
enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F1,
    Count,
};

std::string_view KeyName(KeyCode key);  // "Q", "Alpha1", "Space" ...; "None" for out of range
std::optional<KeyCode> KeyFromName(std::string_view name);  // the inverse of KeyName; never None
bool IsKey(KeyCode key);                                    // a real key: neither None nor out of range

}  // namespace engine
