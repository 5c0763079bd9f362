#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "framework/save/ISaveSystem.h"

namespace Ostravine::Lite::Utils {

// The store's link to the frame loop. Every frame it runs the callbacks of writes that reached the
// disk, on the game's thread. When the game is paused or quits, and in the frame a scene change is
// under way, it writes the change that the store's write cooldown held back and waits until every
// write is on the disk: a phone may end a paused game without another word, and the callbacks of a
// scene's writes run while that scene is still there. Kept beside the store for the whole run; the
// in-game write timing stays the store's own.
class PendingSaveWriter : public engine::LogicComponent {
public:
    // ---- Injection -----------------------------------------------------------------
    void Construct(ISaveSystem& saveSystem) { _saveSystem = &saveSystem; }

    // ---- Callbacks -----------------------------------------------------------------
    void Update() override;
    void PostUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Describe(engine::TypeInfo<PendingSaveWriter>& t) { t.Inject(&PendingSaveWriter::Construct); }

private:
    void WritePending();

    ISaveSystem* _saveSystem = nullptr;  // injected; lives for the whole run
};

}  // namespace Ostravine::Lite::Utils
