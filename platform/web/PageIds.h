#pragma once
// The elements of the page the browser layer works with, by id. The page (web/index.html) has
// them; the layer finds them when it starts and fails with a clear message when one is missing.
namespace yr::web {

inline constexpr const char* kCanvasId = "screen"; // the 640 x 480 canvas showing the picture
inline constexpr const char* kStageId = "stage";   // the box around it that goes full screen
inline constexpr const char* kErrorsId = "errors"; // the list that shows the game's errors

} // namespace yr::web
