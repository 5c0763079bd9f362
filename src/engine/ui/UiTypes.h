#pragma once

namespace engine {

// Registers the UI components under their names for content: RectTransform, Canvas, CanvasGroup,
// Image, Text, Button, SpriteRenderer. Safe to call more than once.
void RegisterUiTypes();

}  // namespace engine
