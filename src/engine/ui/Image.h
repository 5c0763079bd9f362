#pragma once

#include <string>

#include "engine/content/EnumInfo.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
// How a filled image shows its `fillAmount`: a bar growing from the left, or a pie growing clockwise
// from the top.
enum class FillMethod { Horizontal, Radial360 };

inline void Describe(EnumInfo<ImageType>& e) {
    e.Value("Simple", ImageType::Simple).Value("Filled", ImageType::Filled);
}
inline void Describe(EnumInfo<FillMethod>& e) {
    e.Value("Horizontal", FillMethod::Horizontal).Value("Radial360", FillMethod::Radial360);
}

// A sprite (or a plain colour when it has none) stretched over the node's rectangle.
class Image : public Graphic {
public:
    std::string sprite;                       ///< Resource path of the texture; empty: plain colour.
    ImageType imageType = ImageType::Simple;  ///< Filled images show only `fillAmount` of themselves.
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;  ///< Shown share of a filled image. [Limit: 0..1]

    float ShownFill() const;           // the share drawn: 1 for simple images, the clamped amount otherwise
    void SetFillAmount(float amount);  // clamped to [0, 1]; NaN counts as 0

    static void Describe(TypeInfo<Image>& t);
};

}  // namespace engine
