#pragma once

#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "tutorial/FTUEState.h"

namespace engine {
class Node;
}
class FTUEController;
class FTUESaveSystem;

// One step of the tutorial: while it is the current step it shows its message, points the arrow at
// its target, may ask the camera to look at it and hides its props. Each kind of step watches for its
// own completion and calls `CompleteFTUE`; the controller then moves on to the next step.
//
// The state's getter is named after its type, as the game's design names it; inside this class and
// those derived from it the type is therefore written `::FTUEState` where a declaration needs it
// (`FTUEState::UnLocked` still reads as the enumeration).
class FTUEBaseItem : public engine::LogicComponent {
public:
    engine::Event<::FTUEState> OnStateChanged;       // the new state, on every assignment
    engine::Event<FTUEBaseItem&> OnCompletedAction;  // the step itself, when it completes

    // ---- Steps override these (slot order) and as a rule call the base inside ----------
    virtual void Show();
    virtual void Hide();
    virtual void CompleteFTUE();
    virtual void Initialize(::FTUEState state);
    virtual void SetUnlockState(::FTUEState state);

    const std::string& GetID() const { return _id; }
    bool CanZoom() const { return _canZoom; }
    ::FTUEState FTUEState() const { return _state; }
    void Construct(FTUESaveSystem& saveSystem, FTUEController& controller);
    void ForceHide() {}  // hiding is left to `Hide`; kept for the steps that call it

    static void Describe(engine::TypeInfo<FTUEBaseItem>& t);

protected:
    FTUESaveSystem* SaveSystem() const { return _ftueSaveSystem.Get(); }
    FTUEController* Controller() const { return _ftueController.Get(); }

private:
    void SetPropsActive(bool active);  // last entry first

    std::string _id;  // registry and save key; unique among the scene's steps
    std::string _message;
    engine::Ref<engine::Node> _target;  // what the arrow points at
    bool _canZoom = false;
    ::FTUEState _state = ::FTUEState::Locked;
    ::FTUEState defaultState = ::FTUEState::Locked;  // used when nothing is saved
    bool _showMessage = true;
    bool _showArrow = true;
    std::vector<engine::Ref<engine::Node>> _props;  // hidden while the step is shown
    engine::Ref<FTUESaveSystem> _ftueSaveSystem;
    engine::Ref<FTUEController> _ftueController;
};
