#pragma once

#include <vector>

#include "platform/app/window.h"

namespace plat::ui {

// Where the popups open in the form being built lie (a combo box's list,
// a menu), in client pixels, as of this frame. Called inside OnBuild.
std::vector<app::Rect> OpenPopupParts();

}  // namespace plat::ui
