/*
 * Implements the wrapper's start as a call without effect.
 */
#include "analytics/TenjinWrapper.h"

namespace Ostravine::Analytics {

void TenjinWrapper::Initialize(bool) {}

}  // namespace Ostravine::Analytics
