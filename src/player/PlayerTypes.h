#pragma once

// Registers the player folder's components for content.
void RegisterPlayerTypes();
