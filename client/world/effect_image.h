#pragma once

// Where the pictures of a spell effect or a hit effect lie: the library and
// the first picture.

class THGImages;

// Kind 0: spell effect Number (the effect number minus 1); kind 1: hit effect
// Number (the hit effect kind minus 1); any other kind gives nullptr and 0.
// Numbers outside the tables give the row's library and base 0. The library
// may not be loaded yet.
void GetEffectBase(int Number, int Kind, THGImages*& Lib, int& Base);
