// Packs PNG pictures into an image library: .wzl with its .wzx index, .pak or
// .atz, in any entry encoding the client reads.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "tests/support/image_library_writer.h"

namespace fs = std::filesystem;
using test_support::LibraryImage;

namespace {

// Goes to standard error both when help was asked for (exit code 0) and when fewer than two names
// were given (exit code 2).
void Usage() {
  std::fprintf(stderr,
               "usage: pack_image_library [options] OUTPUT INPUT...\n"
               "  OUTPUT  library to write: NAME.wzl (NAME.wzx beside it), NAME.pak or NAME.atz\n"
               "  INPUT   PNG files, or folders whose PNG files (searched below) are taken in name order\n"
               "options:\n"
               "  -e ENC  entry encoding: palette, 565, 565a (with alpha plane), 8888 (default 565);\n"
               "          .pak takes 565 and 8888, .atz palette and 565 (stored as 5-5-5)\n"
               "  -r      store raw (unpacked) entries where the encoding allows it\n"
               "  -l N    zlib level 0-9 (default 6)\n"
               "  -c      draw offsets that centre each picture (-width/2, -height/2)\n");
}

// Appends to files, so inputs keep their command-line order and sorting applies only within one
// folder: given b.png and then a folder holding a.png, b.png still comes first. A path that is not
// a folder is added whatever its extension; if it does not exist, that shows when main tries to
// read it.
void AddInputs(const fs::path& input, std::vector<fs::path>& files) {
  std::error_code ec;
  if (!fs::is_directory(input, ec)) {
    files.push_back(input);
    return;
  }
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(input, ec)) {
    std::string ext = e.path().extension().string();
    // tolower needs a value in the unsigned char range, hence the parameter type. Lower-casing
    // lets .PNG match as well as .png.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (e.is_regular_file() && ext == ".png") found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
}

}  // namespace

// Options may stand anywhere among the names: the first name left over is the output and the rest
// are inputs. An -e or -l with nothing after it also ends up as a name.
int main(int argc, char** argv) {
  std::string encoding = "565";
  bool raw = false;
  bool centre = false;
  int level = 6;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-e" && i + 1 < argc) {
      encoding = argv[++i];
    } else if (a == "-l" && i + 1 < argc) {
      // A number outside the range moves to its nearest end, so 12 becomes 9; text that is not a
      // number counts as 0.
      level = std::clamp(std::atoi(argv[++i]), 0, 9);
    } else if (a == "-r") {
      raw = true;
    } else if (a == "-c") {
      centre = true;
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 2) {
    Usage();
    return 2;
  }
  const fs::path output = args[0];
  std::string kind = output.extension().string();
  std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });

  std::vector<fs::path> files;
  for (std::size_t i = 1; i < args.size(); ++i) AddInputs(args[i], files);
  std::vector<LibraryImage> images;
  for (const fs::path& file : files) {
    plat::image::Error error;
    auto picture = plat::image::ReadFile(file, &error);
    // A skipped picture leaves no gap: the ones after it move up one place in images. The size
    // limit also keeps the centred offsets within 16 bits, as 4096 gives -2048.
    if (!picture || picture->width > 4096 || picture->height > 4096) {
      std::fprintf(stderr, "skipped %s: %s\n", file.c_str(), picture ? "larger than 4096" : error.message.c_str());
      continue;
    }
    LibraryImage image{std::move(*picture), 0, 0};
    // The picture has been moved by now, so its size is read from image. One of 100 by 60 gets the
    // offsets -50 and -30.
    if (centre) {
      image.px = static_cast<int16_t>(-image.picture.width / 2);
      image.py = static_cast<int16_t>(-image.picture.height / 2);
    }
    images.push_back(std::move(image));
  }

  bool ok = false;
  if (kind == ".wzl") {
    // An encoding name that matches none of these ends as 565.
    const auto enc = encoding == "palette" ? test_support::WzlEncoding::Palette8
                     : encoding == "565a"  ? test_support::WzlEncoding::Rgb565Alpha
                     : encoding == "8888"  ? test_support::WzlEncoding::Argb8888
                                           : test_support::WzlEncoding::Rgb565;
    const auto lib = test_support::BuildWzl(images, enc, !raw, level);
    fs::path index = output;
    index.replace_extension(".wzx");
    // The index is written only after the library itself was written.
    ok = test_support::WriteBinaryFile(output, lib.wzl) && test_support::WriteBinaryFile(index, lib.wzx);
  } else if (kind == ".pak") {
    // Here -r matters only for 565, since 8888 is tested first.
    const auto enc = encoding == "8888" ? test_support::PakEncoding::Packed8888
                     : raw              ? test_support::PakEncoding::Raw565
                                        : test_support::PakEncoding::Packed565;
    ok = test_support::WriteBinaryFile(output, test_support::BuildPak(images, enc, level));
  } else if (kind == ".atz") {
    // Neither -r nor -l has an effect on this kind.
    ok = test_support::WriteBinaryFile(output, test_support::BuildAtz(images, encoding != "palette"));
  } else {
    std::fprintf(stderr, "unknown library kind '%s' (use .wzl, .pak or .atz)\n", kind.c_str());
    return 2;
  }
  if (!ok) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("%zu images packed into %s\n", images.size(), output.c_str());
  return 0;
}
