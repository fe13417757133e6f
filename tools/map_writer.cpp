// Writes a .map file from a small text description (size, format, tiles,
// small tiles, objects, walls, doors, lights); see ParseMapDescription.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tests/support/map_writer.h"

// Reads the whole description before parsing it and parses all of it before calling Write, so a
// bad description ends the run before the output path is used. A wrong argument count gives exit
// code 2; a read, parse or write failure gives 1.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: map_writer DESCRIPTION OUTPUT.map\n"
                 "  DESCRIPTION  text file ('-' for standard input), one command a line:\n"
                 "    size W H               (first)\n"
                 "    format F               cell records: 2 -> 14 bytes, 3..7 -> 36, other -> 12 (default 2)\n"
                 "    fill N [VARIANTS [LIB]]  background tiles N.. at every even cell\n"
                 "    tile X Y N [LIB]       background tile\n"
                 "    small X Y N [LIB [FRAMES STEP]]  small (middle) tile\n"
                 "    object X Y N [LIB [BLOCKED]]     object, blocking unless BLOCKED is 0\n"
                 "    wall X Y | walls X0 Y0 X1 Y1     blocked cell(s), the rectangle's edge\n"
                 "    door X Y INDEX OFFSET [open]\n"
                 "    light X Y FRAMES DELAY  animated object drawn blended with a light\n");
    return 2;
  }
  std::string text;
  if (std::string(argv[1]) == "-") {
    // Stream buffer iterators copy every character, line breaks included, which reading with >>
    // would drop; the commands need them because each stands on its own line. The
    // default-constructed iterator marks the end of the input.
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "map_writer: cannot read %s\n", argv[1]);
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string error;
  // An empty result means the text was refused, and error then holds the reason printed below.
  auto map = test_support::ParseMapDescription(text, error);
  if (!map) {
    std::fprintf(stderr, "map_writer: %s\n", error.c_str());
    return 1;
  }
  if (!map->Write(argv[2])) {
    std::fprintf(stderr, "map_writer: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
