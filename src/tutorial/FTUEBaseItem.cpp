/*
 * Carries a tutorial step through its common life: registration, showing, hiding and completion.
 * Show and Hide speak to the rest of the game through gameplay events and toggle the props in
 * opposite directions, while the unlock state changes only through SetUnlockState.
 */
#include "tutorial/FTUEBaseItem.h"

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"
#include "tutorial/FTUEController.h"
#include "tutorial/FTUESaveSystem.h"

void FTUEBaseItem::Construct(FTUESaveSystem& saveSystem, FTUEController& controller) {
    _ftueSaveSystem = &saveSystem;
    _ftueController = &controller;
    saveSystem.AddFTUE(*this);
}

void FTUEBaseItem::Show() {
    if (_showMessage) {
        GameplayEvents::SendFtueMessageAction(_message);
    }
    if (_showArrow) {
        GameplayEvents::SendFtueArrowAction(_target.Get());
    }
    if (_canZoom) {
        GameplayEvents::SendFtueCameraEvent(&GetNode());
    }
    SetPropsActive(false);
}

void FTUEBaseItem::Hide() {
    GameplayEvents::SendFtueHideEvent();
    SetPropsActive(true);
}

// The state is set before the completion event, so listeners already read UnLocked. Props are
// restored before the virtual Hide, so they return even if an override leaves out the base call.
void FTUEBaseItem::CompleteFTUE() {
    SetPropsActive(true);
    Hide();
    SetUnlockState(FTUEState::UnLocked);
    OnCompletedAction.Raise(*this);
    GameplayEvents::SendFtueHideEvent();
}

// `Default` stands for no stored decision: with a defaultState of Locked it becomes Locked, which
// the controller picks as a step to do, while a stored UnLocked is kept.
void FTUEBaseItem::Initialize(::FTUEState state) {
    SetUnlockState(state == FTUEState::Default ? defaultState : state);
}

void FTUEBaseItem::SetUnlockState(::FTUEState state) {
    _state = state;
    OnStateChanged.Raise(state);
}

void FTUEBaseItem::SetPropsActive(bool active) {
    for (auto prop = _props.rbegin(); prop != _props.rend(); ++prop) {
        if (engine::Node* node = prop->Get()) {
            node->SetActive(active);
        }
    }
}

void FTUEBaseItem::Describe(engine::TypeInfo<FTUEBaseItem>& t) {
    t.Field("_id", &FTUEBaseItem::_id)
        .Field("_message", &FTUEBaseItem::_message)
        .Field("_target", &FTUEBaseItem::_target)
        .Field("_canZoom", &FTUEBaseItem::_canZoom)
        .Field("defaultState", &FTUEBaseItem::defaultState)
        .Field("_showMessage", &FTUEBaseItem::_showMessage)
        .Field("_showArrow", &FTUEBaseItem::_showArrow)
        .Field("_props", &FTUEBaseItem::_props)
        .Operation("Show", &FTUEBaseItem::Show)
        .Operation("Hide", &FTUEBaseItem::Hide)
        .Operation("CompleteFTUE", &FTUEBaseItem::CompleteFTUE)
        .Inject(&FTUEBaseItem::Construct);
}
