#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/engine/image_library.h"
#include "tests/client/engine/resource_download_fixture.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/memory_texture.h"

using test_support::LibraryImage;
using test_support::MemoryTexture;
using test_support::ResourceServer;

namespace {

LibraryImage Picture(int w, int h, uint32_t seed) {
  plat::image::Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.pixels.push_back(0xFF000000u | (static_cast<uint32_t>(x * 41 + y * 7) * seed & 0xFFFFFF));
  return {p, static_cast<int16_t>(seed), -3};
}

uint32_t OffsetAt(const std::string& wzx, int index) {
  uint32_t v = 0;
  std::memcpy(&v, wzx.data() + 48 + 4 * index, 4);
  return v;
}

// The pixels of an image as the library reader makes them.
std::vector<uint16_t> Pixels(THGImages& lib, int index) {
  std::vector<uint16_t> out;
  if (auto* t = dynamic_cast<MemoryTexture*>(lib.GetImage(index)))
    for (int y = 0; y < t->Height(); ++y)
      for (int x = 0; x < t->Width(); ++x) out.push_back(t->Pixel(x, y));
  return out;
}

class ResourceDownloadLibraryTest : public ResourceDownloadTest {
 protected:
  void SetUp() override {
    const std::vector<LibraryImage> images = {Picture(5, 4, 3), Picture(8, 6, 5), Picture(3, 7, 9)};
    served_files_ = test_support::BuildWzl(images, test_support::WzlEncoding::Rgb565, false);
    WriteBytes(Served("Data/Items.wzl"), served_files_.wzl);
    WriteBytes(Served("Data/Items.wzx"), served_files_.wzx);
    ResourceDownloadTest::SetUp();
    client_ptr_ = client_.get();
  }
  void TearDown() override {
    libs_.clear();
    ResourceDownloadTest::TearDown();
  }
  TDownloadClientLinks Links() override { return {&registry_, &map_, &enabled_, 1024}; }

  THGImages& Open(const std::string& name) {
    libs_.push_back(std::make_unique<THGImages>(registry_));
    libs_.back()->SetFileName(name);
    libs_.back()->OpenFiles();
    return *libs_.back();
  }

  test_support::WzlFiles served_files_;
  test_support::MemoryTextureFactory textures_;
  TFHttpClient* client_ptr_ = nullptr;
  ForwardRequests requests_{client_ptr_};
  THGImagesThread registry_{&textures_, &requests_};
  std::vector<std::unique_ptr<THGImages>> libs_;
};

TEST_F(ResourceDownloadLibraryTest, MissingLibraryGetsItsHeaderThenItsImages) {
  THGImages& lib = Open("Items");
  ASSERT_EQ(lib.ImageCount, 0);
  EXPECT_EQ(lib.GetImage(0), nullptr);  // asks for the library
  ASSERT_TRUE(PumpUntil([&] { return lib.ImageCount == 3; }));
  EXPECT_EQ(ReadBytes(Game("Data/Items.wzx")), served_files_.wzx.substr(0, 48));
  EXPECT_EQ(ReadBytes(Game("Data/Items.wzl")), served_files_.wzx.substr(0, 48) + std::string(16, '\0'));
  EXPECT_EQ(map_.drawnTileX, -1);  // the tile layer is drawn again and asks for the images

  // Every image is then missing: each failed load asks for itself.
  ASSERT_TRUE(PumpUntil([&] { return lib.GetImage(0) && lib.GetImage(1) && lib.GetImage(2); }));
  const std::string wzx = ReadBytes(Game("Data/Items.wzx"));
  ASSERT_EQ(wzx.size(), 48u + 12u);
  EXPECT_EQ(ReadBytes(Game("Data/Items.wzl")).size(), served_files_.wzl.size());
  EXPECT_EQ(map_.drawnTileX, -1);
}

TEST_F(ResourceDownloadLibraryTest, MissingImageOfAnOpenLibraryIsAppendedInPlace) {
  std::string wzx = served_files_.wzx;
  const uint32_t zero = 0;
  std::memcpy(wzx.data() + 48 + 4, &zero, 4);  // image 1 lost from the index
  WriteBytes(Game("Data/Items.wzl"), served_files_.wzl);
  WriteBytes(Game("Data/Items.WZX"), wzx);

  THGImages& lib = Open("Items");
  ASSERT_EQ(lib.ImageCount, 3);
  const std::vector<uint16_t> first = Pixels(lib, 0);
  EXPECT_EQ(lib.GetImage(1), nullptr);  // fails and asks for image 1
  ASSERT_TRUE(PumpUntil([&] { return lib.GetImage(1) != nullptr; }));

  const std::string now_wzx = ReadBytes(Game("Data/Items.WZX"));
  const std::string now_wzl = ReadBytes(Game("Data/Items.wzl"));
  EXPECT_EQ(OffsetAt(now_wzx, 1), served_files_.wzl.size());
  EXPECT_EQ(now_wzx.substr(0, 52), wzx.substr(0, 52));
  EXPECT_EQ(now_wzx.substr(56), wzx.substr(56));
  EXPECT_EQ(now_wzl.substr(0, served_files_.wzl.size()), served_files_.wzl);
  EXPECT_EQ(now_wzl.substr(served_files_.wzl.size()),
            served_files_.wzl.substr(OffsetAt(served_files_.wzx, 1),
                                     OffsetAt(served_files_.wzx, 2) - OffsetAt(served_files_.wzx, 1)));

  // A fresh reader of the game's files sees the same pictures as one of the
  // server's.
  const std::vector<uint16_t> arrived = Pixels(lib, 1);
  libs_.clear();
  THGImages& reread = Open("Items");
  EXPECT_EQ(Pixels(reread, 0), first);
  EXPECT_EQ(Pixels(reread, 1), arrived);
  plat::fs::SetRoot(served_.path());
  THGImagesThread server_registry{&textures_, nullptr};
  THGImages original(server_registry);
  original.SetFileName("Items");
  original.OpenFiles();
  EXPECT_EQ(Pixels(original, 1), arrived);
  plat::fs::SetRoot(game_.path());
  EXPECT_FALSE(arrived.empty());
}

// Image answers that are not asked for, point below the index or past the
// library change neither file.
TEST_F(ResourceDownloadLibraryTest, BadImageAnswersChangeNothing) {
  WriteBytes(Game("Data/Items.wzl"), served_files_.wzl);
  WriteBytes(Game("Data/Items.wzx"), served_files_.wzx);
  THGImages& lib = Open("Items");
  ASSERT_EQ(lib.ImageCount, 3);
  server_->SetAnswering(false);
  client_->AddIncomingRequest("Items|-1", kDownloadImage);
  client_->AddIncomingRequest("Items|7", kDownloadImage);
  client_->AddIncomingRequest("Map\\last.map", kDownloadMap);
  ASSERT_TRUE(PumpUntilRequests(3));
  const std::string entry(40, 'e');
  ASSERT_TRUE(server_->SendRaw(ResourceServer::AnswerFrame(2, "Items", -1, 1, entry) +   // below the index
                               ResourceServer::AnswerFrame(2, "Items", 7, 1, entry) +    // past the count
                               ResourceServer::AnswerFrame(2, "Items", 2, 1, entry) +    // not asked
                               ResourceServer::AnswerFrame(1, "Items", 0, 1, std::string(48, 'h')) +  // not asked
                               ResourceServer::AnswerFrame(3, "Map\\last.map", 0, 1, "last")));
  ASSERT_TRUE(PumpUntil([&] { return map_.opened == 1; }));
  EXPECT_EQ(ReadBytes(Game("Data/Items.wzx")), served_files_.wzx);
  EXPECT_EQ(ReadBytes(Game("Data/Items.wzl")), served_files_.wzl);
  EXPECT_EQ(lib.ImageCount, 3);
}

}  // namespace

// Requests in flight when the server drops the connection are sent again on
// the next connection, so every image still arrives; a request is sent again
// only a bounded number of times.
TEST_F(ResourceDownloadLibraryTest, ImagesInFlightSurviveADroppedConnection) {
  std::string wzx = served_files_.wzx;
  std::memset(wzx.data() + 48, 0, 12);  // no image in the index yet
  WriteBytes(Game("Data/Items.wzl"), served_files_.wzl.substr(0, 64));
  WriteBytes(Game("Data/Items.WZX"), wzx);
  THGImages& lib = Open("Items");
  ASSERT_EQ(lib.ImageCount, 3);

  server_->SetAnswering(false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lib.GetImage(i), nullptr);
  ASSERT_TRUE(PumpUntilRequests(3));
  server_->DropClient();
  server_->SetAnswering(true);
  ASSERT_TRUE(PumpUntil([&] { return lib.GetImage(0) && lib.GetImage(1) && lib.GetImage(2); }));
  EXPECT_EQ(server_->Connections(), 2);
  EXPECT_EQ(server_->Requests().size(), 6u);

  // A server that never answers: the request goes out 1 + kMaxResends times.
  server_->SetAnswering(false);
  lib.CloseFiles();
  WriteBytes(Game("Data/Items.WZX"), wzx);
  lib.OpenFiles();
  EXPECT_EQ(lib.GetImage(1), nullptr);
  const std::size_t before = server_->Requests().size();
  for (int round = 0; round <= TFHttpClient::kMaxResends; ++round) {
    ASSERT_TRUE(PumpUntil([&] { return server_->Requests().size() >= before + round + 1; })) << round;
    server_->DropClient();
    ASSERT_TRUE(PumpUntil([&] { return client_->Connection == nullptr; })) << round;
  }
  for (int i = 0; i < 20; ++i) client_->ProcessRequests();
  EXPECT_EQ(client_->Connection, nullptr);  // given up: nothing left to send
  EXPECT_EQ(server_->Requests().size(), before + TFHttpClient::kMaxResends + 1);
}
