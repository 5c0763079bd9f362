#pragma once

// Registers the native folder's components for content.
void RegisterNativeTypes();
