/*
 * Enters seven UI component types in the content type registry, each under the string literal
 * passed beside it.
 */
#include "engine/ui/UiTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes() {
    // Content finds the type by this literal, so renaming a class does not change the name content
    // uses.
    RegisterComponentType<RectTransform>("RectTransform");
    RegisterComponentType<Canvas>("Canvas");
    RegisterComponentType<CanvasGroup>("CanvasGroup");
    RegisterComponentType<Image>("Image");
    RegisterComponentType<Text>("Text");
    RegisterComponentType<Button>("Button");
    RegisterComponentType<SpriteRenderer>("SpriteRenderer");
}

}  // namespace engine
