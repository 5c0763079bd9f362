/*
 * Passes each call on to a list of observers in turn, so one finishes its step before the next
 * starts; with an empty list, nothing happens.
 */
#pragma once

#include <vector>

#include "app/FrameObserver.h"

// Several observers of one run as one, each told in the order it was added.
class FrameObservers final : public FrameObserver {
public:
    void Add(FrameObserver& observer) { _observers.push_back(&observer); }
    bool Empty() const { return _observers.empty(); }

    void BeforeFrame(long long frame, bool last) override {
        for (FrameObserver* observer : _observers) {
            observer->BeforeFrame(frame, last);
        }
    }
    void AfterFrame(long long frame) override {
        for (FrameObserver* observer : _observers) {
            observer->AfterFrame(frame);
        }
    }
    void RunEnded(long long frames) override {
        for (FrameObserver* observer : _observers) {
            observer->RunEnded(frames);
        }
    }

private:
    // Not owned: each observer must outlive the calls made here. One added twice is told twice.
    std::vector<FrameObserver*> _observers;
};
