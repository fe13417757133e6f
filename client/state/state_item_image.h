#pragma once

#include "client/engine/image_texture.h"

// The picture of a worn item's look in the character windows.

struct StateImageRef {
  int Library;  // a LibraryId, -1 for no picture
  int Index;
};
// 50000 and above: L_StateItem; 20000..49999: StateEffect; 10000..19999: no
// picture; below 10000: StateItem.
StateImageRef StateItemImageOf(int Look);

// The picture with its draw offsets; nil when there is none or it is not
// loaded yet.
IImageTexture* GetStateItemImage(int Look, int& PX, int& PY);
// The same picture without offsets.
IImageTexture* GetStateItemImageOnly(int Look);
