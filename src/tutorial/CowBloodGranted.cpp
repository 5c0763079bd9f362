#include "tutorial/CowBloodGranted.h"

#include "characters/Cow.h"
#include "tutorial/FtueStepChecks.h"

void CowBloodGranted::Show() {
    ListenToCow(true);
    FTUEBaseItem::Show();
}

void CowBloodGranted::CompleteFTUE() {
    ListenToCow(false);
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void CowBloodGranted::Start() {
    if (!cow) {
        ReportStepField(*this, "cow", "is not set; no drink completes the step");
    }
}

// The cow may outlive the step's activity (the controller switches steps off as it moves on), so the
// step stops listening whenever it goes inactive.
void CowBloodGranted::OnDeactivate() {
    ListenToCow(false);
}

void CowBloodGranted::OnBloodGranted() {
    CompleteFTUE();
}

void CowBloodGranted::ListenToCow(bool listen) {
    Cow* watched = cow.Get();
    if (!watched || listen == _listening) {
        return;
    }
    if (listen) {
        watched->OnBloodGranted.Subscribe(this, &CowBloodGranted::OnBloodGranted);
    } else {
        watched->OnBloodGranted.Unsubscribe(this, &CowBloodGranted::OnBloodGranted);
    }
    _listening = listen;
}

void CowBloodGranted::Describe(engine::TypeInfo<CowBloodGranted>& t) {
    t.Base<FTUEBaseItem>().Field("cow", &CowBloodGranted::cow);
}
