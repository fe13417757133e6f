#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/image_library_writer.h"

// Which family of the demo's pictures owns which picture numbers of each
// image library: one owner per number, so that no window shows a picture
// drawn for another.
namespace test_support {

struct DemoPictureRange {
  const char* library;
  int first, last;  // both included
  const char* family;
};

// The ranges, by library and first number.
std::span<const DemoPictureRange> DemoPictureOwners();

// The family owning `index` of `library`, or nullptr when no range names it.
const char* DemoPictureOwner(std::string_view library, int index);

// The pictures several windows show: check boxes, close buttons, the scroll
// track and arrows, the plain OK and buy buttons, the sparkle frames and the
// face of the assistant and the auction's sale window.
void AddSharedPictures(std::map<std::string, std::map<int, LibraryImage>>& libs);

// Every pair of ranges of one library in `ranges` that share a number,
// described.
std::vector<std::string> DemoPictureOwnerOverlaps(std::span<const DemoPictureRange> ranges = DemoPictureOwners());

}  // namespace test_support
