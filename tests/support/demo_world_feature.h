#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "tests/support/image_library_writer.h"

namespace test_support {

// The pictures of the feature form: the activity bar, the refine, merge and
// inlay windows, the pet window and the auction windows, and the pictures of
// the demo's craft items.
void AddFeaturePictures(std::map<std::string, std::map<int, LibraryImage>>& libs);

// The demo bag's items for the craft and auction windows.
std::vector<TGameItem> DemoFeatureBagItems();

}  // namespace test_support
