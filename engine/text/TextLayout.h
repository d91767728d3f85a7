// Alignment of laid-out text inside its box, shared by the bitmap-font and system-font labels.
#pragma once

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

}  // namespace engine
