#pragma once

union SDL_Event;

namespace engine {

class DebugPanelView;
struct SdlScreen;

// Contract: call once for every polled SDL_Event, before the game's input sees it. It feeds the mouse
// (position and left button), typed text and the editing keys to the debug panel, and returns true
// when the event is the panel's alone: a press on the open panel, or a key or text while one of its
// fields is being typed into. Such an event must not reach the game, or a click on the panel would
// walk the vampire and a typed "Q" would fire the game's Q key.
bool FeedSdlPanelEvent(const SDL_Event& event, const SdlScreen& screen, DebugPanelView& view);

}  // namespace engine
