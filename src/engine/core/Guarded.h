#pragma once

#include <exception>

#include "engine/core/Component.h"

namespace engine {

// Logs a component callback that failed: its type, callback, node and the error. Kept out of line and
// cold so the guarded call sites stay small on the hot path.
[[gnu::cold, gnu::noinline]] void ReportCallbackFailure(const Component& component, const char* callback,
                                                        const std::exception& error);

// Runs one engine callback of a component. A failure is reported and the caller goes on, because one
// broken object must not stop the frame.
template <class Call>
void Guarded(const Component& component, const char* callback, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        ReportCallbackFailure(component, callback, error);
    }
}

}  // namespace engine
