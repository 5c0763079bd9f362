#include "framework/save/PendingSaveWriter.h"

#include <exception>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace Ostravine::Lite::Utils {

void PendingSaveWriter::Update() {
    if (_saveSystem) {
        _saveSystem->ReportFinishedWrites();
    }
}

// Scene changes happen at the end of the frame, after this.
void PendingSaveWriter::PostUpdate() {
    if (GetWorld().Service<engine::SceneManager>().IsLoading()) {
        WritePending();
    }
}

void PendingSaveWriter::OnApplicationPause(bool paused) {
    if (paused) {
        WritePending();
    }
}

void PendingSaveWriter::OnApplicationQuit() {
    WritePending();
}

// The store has logged a failed write already; a pause or quit is no place to stop the game for it.
void PendingSaveWriter::WritePending() {
    if (!_saveSystem) {
        return;
    }
    try {
        _saveSystem->WritePendingChange();
    } catch (const std::exception&) {
    }
}

}  // namespace Ostravine::Lite::Utils
