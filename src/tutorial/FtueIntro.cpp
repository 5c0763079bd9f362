/*
 * Runs the opening fight as a tutorial step. Show moves the vampire to the spawn point and
 * switches the portal off, and Hide switches it on again. Start subscribes to the listed enemies'
 * deaths, CountDeath adds them up and completes the step, and OnDestroy ends the subscriptions.
 */
#include "tutorial/FtueIntro.h"

#include <string>

#include "characters/CharacterBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/CharacterController.h"
#include "tutorial/FtueStepChecks.h"

void FtueIntro::Show() {
    PlaceVampire();
    SetPortalActive(false);
    FTUEBaseItem::Show();
}

void FtueIntro::Hide() {
    FTUEBaseItem::Hide();
    SetPortalActive(true);
}

void FtueIntro::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    // This is the override above, so completing the step also opens the portal.
    Hide();
}

// Every enemy is counted from the start, whether or not the step is shown yet: the fight may begin
// before the tutorial reaches it.
void FtueIntro::Start() {
    ReportMissingReferences();
    for (auto enemy = _enemies.rbegin(); enemy != _enemies.rend(); ++enemy) {
        if (CharacterBehaviour* character = enemy->Get()) {
            character->OnDeadEvent.Subscribe(this, &FtueIntro::CountDeath);
        }
    }
}

void FtueIntro::OnDestroy() {
    // The events belong to the enemies and hold this step as their listener, so the enemies still
    // present must let go of it before it is destroyed.
    for (const auto& enemy : _enemies) {
        if (CharacterBehaviour* character = enemy.Get()) {
            character->OnDeadEvent.Unsubscribe(this, &FtueIntro::CountDeath);
        }
    }
}

void FtueIntro::CountDeath(CharacterBehaviour* enemy) {
    ++_index;
    if (enemy) {
        // The subscription ends with the first report, so the same enemy reporting again does not
        // raise the count. A null enemy is counted all the same.
        enemy->OnDeadEvent.Unsubscribe(this, &FtueIntro::CountDeath);
    }
    // The comparison is strict: with `_targetEntities` at 2, the third death completes the step.
    // The count is not reset, so each later death passes the test too and calls CompleteFTUE
    // again.
    if (_index > _targetEntities) {
        engine::Log("<color=red> complete ftue </color>");
        CompleteFTUE();
    }
}

// The capsule is off for the jump, or it would sweep there from where it stood and stop at the walls.
void FtueIntro::PlaceVampire() {
    engine::Node* vampire = _vampire.Get();
    const engine::Node* spawn = _spawnPosition.Get();
    if (!vampire || !spawn) {
        return;
    }
    auto* capsule = vampire->GetComponent<engine::CharacterController>();
    // The earlier state is remembered so that a capsule which was already off stays off after the
    // move.
    const bool wasEnabled = capsule && capsule->IsEnabled();
    if (wasEnabled) {
        capsule->SetEnabled(false);
    }
    vampire->SetPosition(spawn->Position());
    if (wasEnabled) {
        capsule->SetEnabled(true);
    }
}

void FtueIntro::SetPortalActive(bool active) {
    if (engine::Node* portal = _portal.Get()) {
        portal->SetActive(active);
    }
}

void FtueIntro::ReportMissingReferences() const {
    if (!_vampire) {
        ReportStepField(*this, "_vampire", "is not set; the vampire is not moved to the fight");
    }
    if (!_spawnPosition) {
        ReportStepField(*this, "_spawnPosition", "is not set; the vampire starts where it stands");
    }
    if (!_portal) {
        ReportStepField(*this, "_portal", "is not set; no way home is shut or opened");
    }
    int enemies = 0;
    for (std::size_t i = 0; i < _enemies.size(); ++i) {
        if (_enemies[i]) {
            ++enemies;
        } else {
            ReportStepField(*this, "_enemies",
                            "entry " + std::to_string(i) + " is not set; it is not counted");
        }
    }
    // Completion takes `_targetEntities` + 1 deaths, so the listed enemies must outnumber it: with
    // 3 of them a value of 2 can be reached, while 3 or more cannot. Empty entries are left out
    // because they report no death.
    if (_targetEntities >= enemies) {
        ReportStepField(
            *this, "_targetEntities",
            "is " + std::to_string(_targetEntities) + " but only " + std::to_string(enemies) +
                " enemies are listed; the step completes after one more death than that and never will");
    }
}

void FtueIntro::Describe(engine::TypeInfo<FtueIntro>& t) {
    t.Base<FTUEBaseItem>()
        .Field("_vampire", &FtueIntro::_vampire)
        .Field("_spawnPosition", &FtueIntro::_spawnPosition)
        .Field("_enemies", &FtueIntro::_enemies)
        .Field("_targetEntities", &FtueIntro::_targetEntities)
        .Field("_portal", &FtueIntro::_portal)
        .Field("IsCompleted", &FtueIntro::IsCompleted);
}
