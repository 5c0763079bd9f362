/*
 * Limits a filled image's share to 0..1, both when set and when read, because `fillAmount` is
 * public and can be written directly.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float ClampFill(float amount) {
    // NaN needs its own test, since `std::clamp` would not bring it into range.
    return std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}
}  // namespace

float Image::ShownFill() const {
    return imageType == ImageType::Filled ? ClampFill(fillAmount) : 1.f;
}

void Image::SetFillAmount(float amount) {
    fillAmount = ClampFill(amount);
}

void Image::Describe(TypeInfo<Image>& t) {
    t.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::imageType)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount);
}

}  // namespace engine
