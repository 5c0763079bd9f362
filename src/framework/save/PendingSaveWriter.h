#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "framework/save/ISaveSystem.h"

namespace Ostravine::Lite::Utils {

// Writes the change that the store's write cooldown held back when the game is paused or quits: a
// phone may end a paused game without another word, and that change would otherwise be lost. Kept
// beside the store for the whole run; the in-game write timing stays the store's own.
class PendingSaveWriter : public engine::LogicComponent {
public:
    // ---- Injection -----------------------------------------------------------------
    void Construct(ISaveSystem& saveSystem) { _saveSystem = &saveSystem; }

    // ---- Callbacks -----------------------------------------------------------------
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Describe(engine::TypeInfo<PendingSaveWriter>& t) { t.Inject(&PendingSaveWriter::Construct); }

private:
    void WritePending();

    ISaveSystem* _saveSystem = nullptr;  // injected; lives for the whole run
};

}  // namespace Ostravine::Lite::Utils
