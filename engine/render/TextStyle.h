// How interface text is styled and placed: weight, horizontal and vertical alignment.
#pragma once

namespace engine {

enum class FontStyle { Regular, Bold };

/// Horizontal placement of text lines within their rectangle.
enum class TextAlign { Left, Centre, Right };

/// Vertical placement of a block of text within its rectangle.
enum class VerticalAlign { Top, Middle, Bottom };

}  // namespace engine
