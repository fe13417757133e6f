/*
 * Maps a look number to a library and a picture index, then fetches that picture with or without
 * offsets.
 */
#include "client/state/state_item_image.h"

#include "client/state/library_table.h"

StateImageRef StateItemImageOf(int Look) {
  // Tested from the highest range down, so each test needs only a lower bound: 50012 gives index
  // 12.
  if (Look >= 50000) return {LibraryId::L_StateItem, Look - 50000};
  if (Look >= 20000) return {LibraryId::StateEffect, Look - 20000};
  if (Look >= 10000) return {-1, -1};
  return {LibraryId::StateItem, Look};
}

IImageTexture* GetStateItemImage(int Look, int& PX, int& PY) {
  const StateImageRef ref = StateItemImageOf(Look);
  // Must precede the look-up, since -1 is no index into Libraries.
  if (ref.Library < 0) return nullptr;
  return GetLibImageXY(Libraries[ref.Library].get(), ref.Index, PX, PY);
}

IImageTexture* GetStateItemImageOnly(int Look) {
  const StateImageRef ref = StateItemImageOf(Look);
  if (ref.Library < 0) return nullptr;
  return GetLibImage(Libraries[ref.Library].get(), ref.Index);
}
