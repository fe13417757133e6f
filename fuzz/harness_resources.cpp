/*
 * Feeds arbitrary bytes to the client's resource download path at two depths: once to the frame
 * reader and record decoder alone, and once to a client with queued requests and a library open on
 * disk. Both runs cut the input in the middle, so a frame can arrive in two pieces and its first
 * part has to be kept until the second comes. The seeds are well-formed answer frames; those for
 * the second run carry names the run has requests for.
 */
#include <cstring>
#include <memory>

#include "client/engine/download_requests.h"
#include "client/engine/image_library.h"
#include "client/engine/resource_download_client.h"
#include "client/engine/resource_frame.h"
#include "fuzz/harness.h"
#include "shared/text_scramble.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/memory_texture.h"
#include "tests/support/resource_server.h"

namespace fuzz {

namespace {

using test_support::ResourceServer;

struct NoMap final : IDownloadMap {
  void OpenMapFile() override {}
  void InvalidateWindow() override {}
  void SetDrawnTileX(int32_t) override {}
};

std::string Scrambled(const std::string& plain) {
  std::string hex;
  EncodeKeyedHexText(plain, ScrambleKeyText(), hex);
  return hex;
}

test_support::WzlFiles Library() {
  plat::image::Picture p;
  p.width = 3;
  p.height = 2;
  // Six values, one for each pixel of the 3 by 2 picture.
  p.pixels.assign(6, 0xFF336699);
  const std::vector<test_support::LibraryImage> images = {{p, 1, 2}, {p, 3, 4}};
  return test_support::BuildWzl(images, test_support::WzlEncoding::Rgb565, true);
}

}  // namespace

void RunResourceFrames(Input data) {
  TResourceFrameReader reader;
  const auto handler = [](uint32_t kind, std::span<const uint8_t> record) {
    // A record that does not decode yields no answer and is passed over; only a decoded answer's
    // data goes on to the unpacker.
    if (const std::optional<TResourceAnswer> answer = DecodeAnswerRecord(kind, record)) (void)Unpack7QZip(answer->Data);
  };
  // An input of 5 bytes is fed as 2 and then 3; one of 1 byte as an empty piece and then the byte.
  const std::size_t half = data.size() / 2;
  reader.Feed(data.subspan(0, half), handler);
  reader.Feed(data.subspan(half), handler);
  (void)Unpack7QZip(data);
}

std::vector<std::string> SeedsResourceFrames() {
  return {ResourceServer::AnswerFrame(3, "Map\\0.map", 0, 1, ResourceServer::Pack7QZip(std::string(300, 'm'))),
          ResourceServer::AnswerFrame(6, "Items", 0, 2, "")};
}

// The answers arrive on a connection whose requests are all outstanding: the
// header and two images of library "Items", a map and a sound.
void RunDownloadReceive(Input data) {
  GameFolder();
  const test_support::WzlFiles files = Library();
  WriteGameFile("Data/Items.wzl", files.wzl.substr(0, 64));
  // The index is cut at byte 48, where the image offsets begin, so the library on disk starts
  // without image entries.
  WriteGameFile("Data/Items.WZX", files.wzx.substr(0, 48));
  // An address nothing answers on: the connection is never polled anyway.
  WriteGameFile("Client.ini", "[HttpServer]\r\nServerAddr=" + Scrambled("127.0.0.1") + "\r\nServerPort=" + Scrambled("1") + "\r\n");
  test_support::MemoryTextureFactory textures;
  THGImagesThread registry(&textures);
  THGImages lib(registry);
  lib.SetFileName("Items");
  lib.OpenFiles();
  NoMap map;
  bool enabled = true;
  // The client is given pointers to the registry, the map and the flag, so these are declared
  // before it and outlive it.
  TFHttpClient client({&registry, &map, &enabled, 1024});
  client.AppendRequestFrame({"Items"}, kDownloadLibrary);
  client.AppendRequestFrame({"Items|0", "Items|1"}, kDownloadImage);
  client.AppendRequestFrame({"Map\\0.map"}, kDownloadMap);
  client.AppendRequestFrame({"Wav\\a.wav"}, kDownloadSound);
  // Put in place by hand once the requests are queued, so that ReceivePiece can be given the input
  // directly.
  client.Connection = std::make_unique<TFLoadClient>(client);
  const std::size_t half = data.size() / 2;
  client.Connection->ReceivePiece(data.subspan(0, half));
  client.Connection->ReceivePiece(data.subspan(half));
  lib.GetImage(0);
  lib.GetImage(1);
}

std::vector<std::string> SeedsDownloadReceive() {
  const test_support::WzlFiles files = Library();
  uint32_t first = 0, second = 0;
  // The offsets are four bytes each: the first image runs from `first` up to `second`, the other
  // from `second` to the end of the picture file.
  std::memcpy(&first, files.wzx.data() + 48, 4);
  std::memcpy(&second, files.wzx.data() + 52, 4);
  return {ResourceServer::AnswerFrame(1, "Items", 0, 1, files.wzx.substr(0, 48)) +
              ResourceServer::AnswerFrame(2, "Items", 0, 1, files.wzl.substr(first, second - first)) +
              ResourceServer::AnswerFrame(2, "Items", 1, 1, files.wzl.substr(second)),
          ResourceServer::AnswerFrame(3, "Map\\0.map", 0, 1, ResourceServer::Pack7QZip("map bytes")) +
              ResourceServer::AnswerFrame(4, "Wav\\a.wav", 0, 1, "RIFF....WAVE") +
              ResourceServer::AnswerFrame(6, "Items", 0, 2, "")};
}

}  // namespace fuzz
