// The art's shared palette: every picture the generator draws takes its colours from here, so
// the whole game keeps one look. A colour is plain RGBA; a Ramp is a material's three tones
// (shadow, body, light) used by the shading helpers, light coming from the top left.
//
// Plain constants; nothing here draws.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba&) const = default;
};

struct Ramp {
  Rgba dark, mid, light;
};

namespace pal {

constexpr Rgba clear{0, 0, 0, 0};
constexpr Rgba ink{27, 26, 40, 255};  // outlines and the darkest shade
constexpr Rgba slate{59, 59, 79, 255};
constexpr Rgba grey{108, 110, 130, 255};
constexpr Rgba silver{168, 170, 184, 255};
constexpr Rgba white{242, 240, 230, 255};
constexpr Rgba umber{74, 46, 34, 255};
constexpr Rgba brown{122, 74, 46, 255};
constexpr Rgba tan{176, 122, 72, 255};
constexpr Rgba sand{224, 184, 120, 255};
constexpr Rgba wine{122, 28, 36, 255};
constexpr Rgba red{200, 58, 58, 255};
constexpr Rgba orange{232, 120, 46, 255};
constexpr Rgba gold{244, 204, 74, 255};
constexpr Rgba cream{252, 238, 156, 255};
constexpr Rgba pine{36, 73, 46, 255};
constexpr Rgba green{62, 138, 58, 255};
constexpr Rgba lime{124, 194, 74, 255};
constexpr Rgba navy{30, 51, 96, 255};
constexpr Rgba blue{51, 102, 176, 255};
constexpr Rgba sky{108, 176, 232, 255};
constexpr Rgba ice{180, 224, 244, 255};
constexpr Rgba plum{106, 58, 138, 255};
constexpr Rgba pink{216, 134, 166, 255};
constexpr Rgba skin{232, 180, 140, 255};
constexpr Rgba skinShade{184, 122, 90, 255};
constexpr Rgba teal{40, 74, 87, 255};
constexpr Rgba deepTeal{26, 48, 58, 255};

// Every colour above, for checks that a picture keeps to the palette.
const std::vector<Rgba>& all();

constexpr Ramp stone{slate, grey, silver};
constexpr Ramp metal{grey, silver, white};
constexpr Ramp wood{umber, brown, tan};
constexpr Ramp straw{tan, sand, cream};
constexpr Ramp leaf{pine, green, lime};
constexpr Ramp water{navy, blue, sky};
constexpr Ramp fire{wine, red, orange};
constexpr Ramp coin{orange, gold, cream};
constexpr Ramp flesh{skinShade, skin, cream};
constexpr Ramp cloth{wine, red, pink};
constexpr Ramp royal{navy, plum, pink};
constexpr Ramp frost{blue, sky, ice};
constexpr Ramp panel{deepTeal, teal, grey};
constexpr Ramp paper{sand, cream, white};
constexpr Ramp night{ink, slate, grey};

}  // namespace pal

}  // namespace art
