#pragma once

// The tips the splash window shows under its bar, and how one is fitted to
// its box.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of Data\Tips.dat that hold more than blanks (ended by CR LF or
// LF); nothing when the file is missing or cannot be read.
std::optional<std::vector<std::string>> ReadSplashTips();

// Text itself when TextWidth finds it no wider than Width; else its longest
// start cut on a character boundary that fits with "..." added, plus "...".
std::string FitWithEllipsis(const std::string& Text, float Width,
                            const std::function<float(std::string_view)>& TextWidth);
