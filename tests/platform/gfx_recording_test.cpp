/*
 * Checks the recording device's rules for device loss, draws and texture locks, and then the
 * ps.1.1 assembler, which needs no device. The device tests get a 64 x 32 device from MakeDevice
 * and cast it to RecordingDevice to bring about a loss or read back the recorded draws. Within a
 * test the order of calls matters, as most results depend on the state left by the calls before.
 */
#include <gtest/gtest.h>

#include "platform/gfx/recording_device.h"
#include "platform/gfx/shader.h"

namespace plat::gfx {

namespace {

std::unique_ptr<Device> MakeDevice(PresentParams& pp) {
  // Used for its address alone, as a window handle that is not null; static keeps that address
  // valid after the return. The driver is local, so the device outlives it.
  static int window;
  pp.backBufferWidth = 64;
  pp.backBufferHeight = 32;
  pp.backBufferFormat = Format::X8R8G8B8;
  pp.windowed = true;
  std::unique_ptr<Device> device;
  RecordingDriver driver;
  EXPECT_EQ(driver.CreateDevice(&window, pp, device), Result::Ok);
  return device;
}

}  // namespace

TEST(GfxRecording, ResetNeedsDefaultPoolResourcesAndBackBufferReleased) {
  PresentParams pp;
  auto device = MakeDevice(pp);
  // The cast holds because MakeDevice creates its devices through RecordingDriver.
  auto& rec = static_cast<RecordingDevice&>(*device);
  std::shared_ptr<Texture> managed, target;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, false, Format::A1R5G5B5, Pool::Managed, managed), Result::Ok);
  ASSERT_EQ(device->CreateTexture(8, 8, 1, true, Format::X8R8G8B8, Pool::Default, target), Result::Ok);
  auto back = device->GetBackBuffer();

  rec.LoseDevice();
  EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceLost);
  // A lost device refuses a reset until AllowReset, whatever is still held; after that, held
  // resources decide the result.
  EXPECT_EQ(device->Reset(pp), Result::DeviceLost);
  rec.AllowReset();
  EXPECT_EQ(device->Reset(pp), Result::InvalidCall);  // target and back buffer still held
  target.reset();
  EXPECT_EQ(device->Reset(pp), Result::InvalidCall);  // back buffer still held
  back.reset();
  EXPECT_EQ(device->Reset(pp), Result::Ok);
  EXPECT_EQ(device->TestCooperativeLevel(), Result::Ok);
  EXPECT_EQ(device->GetRenderState(RenderState::SrcBlend), static_cast<uint32_t>(Blend::One));
  // This texture was held through the successful reset, unlike the Default pool target that had to
  // go first.
  EXPECT_NE(managed->Lock(nullptr, false).bits, nullptr);  // managed survives
}

TEST(GfxRecording, DrawsAreCheckedAndRecorded) {
  PresentParams pp;
  auto device = MakeDevice(pp);
  auto& rec = static_cast<RecordingDevice&>(*device);
  std::shared_ptr<VertexBuffer> vb;
  ASSERT_EQ(device->CreateVertexBuffer(6 * kVertexStride, Pool::Default, vb), Result::Ok);
  device->SetStreamSource(vb);
  EXPECT_EQ(device->DrawPrimitive(Primitive::TriangleList, 0, 1), Result::InvalidCall);  // no scene
  ASSERT_EQ(device->BeginScene(), Result::Ok);
  auto* v = static_cast<Vertex*>(vb->Lock(0, 0));
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 6; ++i) v[i] = Vertex{float(i), 0, 0, 0xFFFFFFFF, 0, 0};
  EXPECT_EQ(device->DrawPrimitive(Primitive::TriangleList, 0, 1), Result::InvalidCall);  // locked
  vb->Unlock();
  // Starts at vertex 3 and needs 2 * 3 more, so 9 of 6; the next call needs 3 + 3 = 6 and just
  // fits.
  EXPECT_EQ(device->DrawPrimitive(Primitive::TriangleList, 3, 2), Result::InvalidCall);  // past the end
  EXPECT_EQ(device->DrawPrimitive(Primitive::TriangleList, 3, 1), Result::Ok);
  // The three refused draws left no record. Each vertex has its index as x, so 3 shows that the
  // recorded one began at the start vertex.
  ASSERT_EQ(rec.Draws().size(), 1u);
  EXPECT_EQ(rec.Draws()[0].vertices[0].x, 3.0f);
  device->EndScene();
}

TEST(GfxRecording, TexturesLockInTheirOwnFormat) {
  PresentParams pp;
  auto device = MakeDevice(pp);
  std::shared_ptr<Texture> tex;
  ASSERT_EQ(device->CreateTexture(4, 2, 1, false, Format::A4R4G4B4, Pool::Managed, tex), Result::Ok);
  // Right and bottom are exclusive: two texels of the second row.
  Rect area{1, 1, 3, 2};
  LockedRect l = tex->Lock(&area, false);
  ASSERT_NE(l.bits, nullptr);
  // The pitch is that of the whole texture row, 4 texels of 2 bytes, not of the locked area.
  EXPECT_EQ(l.pitch, 8);
  EXPECT_EQ(tex->Lock(nullptr, true).bits, nullptr);  // already locked
  static_cast<uint16_t*>(l.bits)[0] = 0xF123;
  tex->Unlock();
  // Texel (1, 1) begins at byte 1 * 8 + 1 * 2 = 10 and holds 0xF123 with its low byte first.
  EXPECT_EQ(tex->Pixels()[4 * 2 + 2], 0x23);
  Rect outside{3, 0, 5, 1};
  EXPECT_EQ(tex->Lock(&outside, false).bits, nullptr);
  EXPECT_NE(device->CreateTexture(4, 4, 1, false, Format::R8G8B8, Pool::Managed, tex), Result::Ok);
}

TEST(GfxShader, AssemblerTakesTheLanguageAndRejectsTheRest) {
  ShaderCode code;
  std::string error;
  ASSERT_TRUE(AssembleShader("ps.1.1\r\ndef c2, 0.5, 1, 0, -1\r\ntex t0\r\nmul r0.xyz, t0, c2\r\n+ mov r0.w, t0.w", code,
                             error))
      << error;
  EXPECT_EQ(code.version, 0x0101u);
  EXPECT_EQ(code.constants[2][0], 0.5f);
  EXPECT_EQ(code.constants[2][3], -1.0f);
  // The def line fills a constant and yields no instruction, which leaves tex, mul and mov.
  ASSERT_EQ(code.instructions.size(), 3u);
  // One bit for each component from x upward, so xyz is 1 + 2 + 4 = 7.
  EXPECT_EQ(code.instructions[1].mask, 0x7);
  // The leading + pairs this mov with the mul before it.
  EXPECT_TRUE(code.instructions[2].coissue);
  EXPECT_TRUE(code.instructions[2].src[0].alphaReplicate);

  struct Case {
    const char* text;
    const char* error;
  };
  const Case bad[] = {
      {"", "line 1: empty shader"},
      {"vs.1.1", "line 1: expected ps.1.1"},
      {"ps.1.1\nfoo r0, r1", "line 2: unsupported instruction 'foo'"},
      {"ps.1.1\nmov r0, r9", "line 2: bad source 'r9'"},
      {"ps.1.1\nmov c0, r1", "line 2: destination must be a temporary register"},
      {"ps.1.1\nadd r0, r1", "line 2: wrong operand count"},
      {"ps.1.1\nmov r0.wx, r1", "line 2: bad write mask"},
      {"ps.1.1\ndef c0, 1, 2, x, 4", "line 2: bad number"},
  };
  for (const Case& c : bad) {
    EXPECT_FALSE(AssembleShader(c.text, code, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace plat::gfx
